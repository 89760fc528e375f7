// The streamed WAV recording: the file is whole or absent, write failures are reported, the
// header switches to RF64 past what RIFF can count, and the loopback mix streams without
// keeping the run in memory.
#include "platform/audio/loopback_audio_backend.h"
#include "platform/audio/wav_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Opens in binary so that no byte is translated. A file that is missing reads as an empty string,
// so a comparison with "earlier" also fails if that file is gone.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads a little-endian number, highest byte first: 80 BB 00 00 gives 0x0000BB80, which is 48000.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the upper bits.
std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint64_t u64(const std::string& b, std::size_t at) {
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    return u32(b, at) | (static_cast<std::uint64_t>(u32(b, at + 4)) << 32);
}

class WavWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("velocore-wav-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }
    fs::path dir;
};

} // namespace

TEST_F(WavWriterTest, TheFileAppearsWholeOnlyWhenFinishedAndAnEarlierOneSurvivesUntilThen) {
    const fs::path file = dir / "ride.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // writer is made.
    std::ofstream(file) << "earlier";
    {
        WavWriter wav(file, 2, 48000);
        const std::vector<float> samples = {0.0f, 1.0f, -1.0f, 2.0f};
        ASSERT_TRUE(wav.append(samples.data(), samples.size()));
        EXPECT_EQ(readFile(file), "earlier") << "nothing under the final name mid-write";
        // Dropped without finish (a run that failed): the earlier file stays, no temporary left.
    }
    EXPECT_EQ(readFile(file), "earlier");
    // Comparing the whole listing catches a leftover under whatever name it was written.
    EXPECT_EQ(entries(), std::vector<std::string>{"ride.wav"});

    WavWriter wav(file, 2, 48000);
    const std::vector<float> samples = {0.0f, 1.0f, -1.0f, 2.0f};
    wav.append(samples.data(), samples.size());
    ASSERT_TRUE(wav.finish()) << wav.error();
    const std::string b = readFile(file);
    // Four samples of 16 bits each make the 8 bytes after the header.
    ASSERT_EQ(b.size(), WavWriter::headerBytes + 8);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEJUNK") << "room for RF64's sizes, skipped by readers";
    // The JUNK chunk starts at 12 and takes 8 bytes of chunk header and 28 of payload, as much as
    // ds64 needs, so "fmt " follows at 48.
    EXPECT_EQ(b.substr(48, 4), "fmt ");
    EXPECT_EQ(u32(b, 60), 48000u);
    EXPECT_EQ(b.substr(72, 4), "data");
    EXPECT_EQ(u32(b, 76), 8u);
    // Samples start at 80, two bytes each with the low byte first: 1.0 lies at 82 and 83, 2.0 at
    // 86 and 87. 32767 is 0x7FFF, hence 0xff in the low byte and 0x7f in the high one.
    EXPECT_EQ(static_cast<unsigned char>(b[82]), 0xff) << "1.0 is 32767";
    EXPECT_EQ(static_cast<unsigned char>(b[87]), 0x7f) << "2.0 is clipped to 32767";
}

TEST_F(WavWriterTest, PastWhatARiffHeaderCountsTheHeaderIsRf64) {
    const fs::path file = dir / "long.wav";
    WavWriter wav(file, 2, 48000);
    wav.riffLimit = 6; // stands in for the 4 GiB a 32-bit size can count
    const std::vector<float> samples(8, 0.5f);
    wav.append(samples.data(), samples.size());
    ASSERT_TRUE(wav.finish());
    const std::string b = readFile(file);
    EXPECT_EQ(b.substr(0, 4), "RF64");
    // RF64 fills the 32-bit size fields with ones and keeps the real sizes in ds64, whose payload
    // starts at 20: RIFF size, data size, then frame count.
    EXPECT_EQ(u32(b, 4), 0xFFFFFFFFu);
    EXPECT_EQ(b.substr(12, 4), "ds64");
    EXPECT_EQ(u64(b, 20), b.size() - 8);
    EXPECT_EQ(u64(b, 28), 16u);
    // 16 bytes of data at 2 channels of 2 bytes each are 4 frames.
    EXPECT_EQ(u64(b, 36), 4u) << "sample frames";
    EXPECT_EQ(u32(b, 76), 0xFFFFFFFFu);
}

TEST_F(WavWriterTest, WriteFailuresAreReportedNotSwallowed) {
    // On Linux this device can be opened, but each write to it fails for lack of space. The test
    // takes the verdict from finish, not from append.
    WavWriter full("/dev/full", 2, 48000);
    const std::vector<float> samples(4096, 0.0f);
    full.append(samples.data(), samples.size());
    EXPECT_FALSE(full.finish());
    EXPECT_NE(full.error().find("/dev/full"), std::string::npos) << full.error();

    WavWriter missing(dir / "no" / "such" / "x.wav", 2, 48000);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.finish());
}

TEST(LoopbackStreaming, SamplesGoToTheSinkAndAreNotKept) {
    LoopbackAudioBackend loopback(48000);
    std::size_t streamed = 0;
    loopback.streamTo([&](const float*, std::size_t count) { streamed += count; });
    for (int frame = 0; frame < 600; ++frame) loopback.advance(1.0 / 60.0);
    // 600 calls of 1/60 s are 10 s, in floats over two channels: 960000. The exact comparison
    // means that rounding 1/60 may not lose or add a sample along the way.
    EXPECT_EQ(streamed, 10u * 48000 * 2);
    EXPECT_TRUE(loopback.samples().empty()) << "the run is not kept in memory";
}
