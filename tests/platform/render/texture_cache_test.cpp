// The on-disk texture cache: a second read gives the same pixels from the file, and
// a file that does not fit (truncated, another size, garbage) is generated over.
#include "platform/render/texture_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Each test gets an empty cache folder of its own by pointing XDG_CACHE_HOME at a temporary
// directory, so the user's real cache is neither read nor changed.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CACHE_HOME");
        // The value is copied because a later `setenv` may invalidate the pointer from `getenv`.
        // The optional keeps "not set" distinct from "set to empty", so TearDown can restore
        // either.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("velocore-texture-cache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        std::filesystem::remove_all(dir_);
    }
    // Call this only after a `get` has stored one texture: the iterator throws if the folder does
    // not exist, and with several files the last one visited would be returned. An empty folder
    // gives an empty path.
    std::filesystem::path onlyFile() const {
        std::filesystem::path found;
        for (const auto& e : std::filesystem::directory_iterator(TextureCache::folder())) found = e.path();
        return found;
    }
    std::filesystem::path dir_;
    std::optional<std::string> saved_;
};

} // namespace

TEST_F(TextureCacheTest, StoresOnceThenReadsTheSamePixels) {
    EXPECT_EQ(TextureCache::folder(), dir_ / "velocore" / "textures");
    const TextureImage fresh = TextureCache::get("grass", 64);
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.rgba, TextureGenerator::generate("grass", 64).rgba);
    const std::filesystem::path file = onlyFile();
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.filename().string().find("grass-64"), std::string::npos);

    // Marked in the file: a read that returns the mark came from the disk.
    TextureImage marked = fresh;
    // Flipping every bit guarantees a value that differs from the generated one.
    marked.rgba[0] = static_cast<std::uint8_t>(marked.rgba[0] ^ 0xff);
    {
        // Opening for both reading and writing keeps the existing contents. The block closes the
        // stream, so the mark is on disk before the next read.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // The pixels start at byte 16, so this overwrites the first byte of the first pixel and
        // leaves the size unchanged.
        f.seekp(16);
        f.put(static_cast<char>(marked.rgba[0]));
    }
    const auto written = std::filesystem::last_write_time(file);
    EXPECT_EQ(TextureCache::get("grass", 64).rgba, marked.rgba);
    EXPECT_EQ(std::filesystem::last_write_time(file), written) << "a hit does not write";
    EXPECT_TRUE(TextureCache::get("no-such-pattern", 64).empty());
}

TEST_F(TextureCacheTest, AFileThatDoesNotFitIsGeneratedOver) {
    const TextureImage expected = TextureGenerator::generate("dirt", 32);
    ASSERT_FALSE(TextureCache::get("dirt", 32).empty());
    const std::filesystem::path file = onlyFile();
    // One file is shorter than the 16 bytes before the pixels (7 bytes); the other is long enough
    // for them but has only 10 bytes after.
    for (const std::string& bad : {std::string("garbage"), std::string(16 + 10, 'x')}) {
        SCOPED_TRACE(bad.size());
        {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
        }
        EXPECT_EQ(TextureCache::get("dirt", 32).rgba, expected.rgba);
        EXPECT_EQ(std::filesystem::file_size(file), 16 + expected.rgba.size()) << "rewritten whole";
    }
    // The loop left a good file behind, so this one starts correctly but keeps only 100 - 16 = 84
    // bytes of pixels.
    std::filesystem::resize_file(file, 100);
    EXPECT_EQ(TextureCache::get("dirt", 32).rgba, expected.rgba);
}
