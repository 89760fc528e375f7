// The content reader: whole files byte for byte, and a clear refusal naming the file for
// each way a read goes wrong (missing, a folder, a stream cut off before its size).
#include "platform/core/content_error.h"
#include "platform/core/content_reader.h"

#include <SDL2/SDL_rwops.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class ContentReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name holds the process id but no test name: tests in one process run in turn, and
        // each SetUp clears what was there.
        dir_ = fs::temp_directory_path() / ("velocore-content-reader-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // Creates the test directory and, inside it, a folder named like a JSON file, so a check
        // of the name alone cannot tell it from content.
        fs::create_directories(dir_ / "folder.json");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. Empty bytes still create a file.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    fs::path dir_;
};

// A stream that says it holds `size` bytes and then ends after `delivered`: an asset
// whose copy was cut off.
SDL_RWops* shortStream(Sint64 size, std::size_t delivered) {
    // No test closes this stream itself, so it is freed only when the reader calls its close
    // callback.
    SDL_RWops* rw = SDL_AllocRW();
    // The callbacks are plain function pointers and can capture nothing, so both numbers travel in
    // the stream's own pointer fields: the announced size here, the bytes still to deliver in the
    // next.
    rw->hidden.unknown.data1 = reinterpret_cast<void*>(size);
    rw->hidden.unknown.data2 = reinterpret_cast<void*>(delivered);
    rw->size = [](SDL_RWops* s) { return static_cast<Sint64>(reinterpret_cast<intptr_t>(s->hidden.unknown.data1)); };
    rw->read = [](SDL_RWops* s, void* out, size_t size, size_t count) -> size_t {
        auto left = reinterpret_cast<std::size_t>(s->hidden.unknown.data2);
        // Asked for 5000 bytes with 1200 left, it hands out 1200, and any later read gets 0, which
        // is how SDL reports the end.
        const std::size_t n = std::min(left, size * count);
        std::memset(out, 'x', n);
        s->hidden.unknown.data2 = reinterpret_cast<void*>(left - n);
        // SDL counts whole objects rather than bytes, so size must not be zero; with a size of 1
        // the two are the same.
        return n / size;
    };
    rw->close = [](SDL_RWops* s) {
        SDL_FreeRW(s);
        return 0;
    };
    return rw;
}

} // namespace

TEST_F(ContentReaderTest, ReadsWholeFilesByteForByte) {
    std::string bytes(100000, '\0');
    // The pattern repeats every 251 bytes, which does not fit evenly into power-of-two blocks, so
    // a block read twice or left out shows up. It also contains zero bytes, at which a text read
    // might stop.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    const fs::path file = write("big.bin", bytes);
    EXPECT_EQ(ContentReader::read(file), bytes);
    // An empty file counts as whole and is not refused.
    EXPECT_EQ(ContentReader::read(write("empty.json", "")), "");
    EXPECT_TRUE(ContentReader::exists(file));
    EXPECT_FALSE(ContentReader::exists(dir_ / "folder.json"));
    EXPECT_FALSE(ContentReader::exists(dir_ / "missing.json"));
}

TEST_F(ContentReaderTest, RefusesWhatIsNoWholeFile) {
    struct Case {
        const char* why;
        // The read is kept as a function so that it runs inside the try block below and not while
        // the table is built.
        std::function<std::string()> read;
        std::string file, message;
    };
    const Case cases[] = {
        {"missing", [&] { return ContentReader::read(dir_ / "missing.json"); }, (dir_ / "missing.json").string(),
         "cannot be opened"},
        {"a folder", [&] { return ContentReader::read(dir_ / "folder.json"); }, (dir_ / "folder.json").string(),
         "found a folder"},
        {"cut off", [] { return ContentReader::read(shortStream(5000, 1200), "content/scenes/cut.json"); },
         "content/scenes/cut.json", "read 1200 of its 5000 bytes"},
        {"no stream", [] { return ContentReader::read(nullptr, "content/none.json"); }, "content/none.json",
         "cannot be opened"},
    };
    // Each case must throw ContentError; another exception type would leave the loop and fail the
    // test. The file name has to match exactly, the message only in part.
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.why << ": read without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), c.file) << c.why;
            EXPECT_NE(e.expected().find(c.message), std::string::npos) << c.why << ": " << e.what();
        }
    }
    // A stream that cannot tell its size is read to its end.
    EXPECT_EQ(ContentReader::read(shortStream(-1, 300), "pipe").size(), 300u);
}
