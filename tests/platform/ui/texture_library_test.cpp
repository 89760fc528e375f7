// Library pictures (the gauge dials, the needle) are painted when their pixels are first
// read, so a run where nothing draws (headless) never pays for them.
#include "platform/ui/texture_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace platform;

TEST(TextureLibraryTest, PicturesArePaintedOnFirstReadOnly) {
    for (const std::string& name : TextureLibrary::names()) {
        SCOPED_TRACE(name);
        // A size no other test asks for, so this is the picture's first use.
        const Texture2D t = TextureLibrary::get(name, Vector2(37.0f, 29.0f));
        ASSERT_TRUE(t);
        EXPECT_TRUE(t.pixels()->bytes.empty()) << "painted before anything read it";
        const auto& bytes = t.pixels()->painted();
        ASSERT_EQ(bytes.size(), std::size_t(t.width()) * std::size_t(t.height()) * 4u);
        EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }))
            << "an empty picture";
        // The same picture asked for again is the one already painted.
        const Texture2D again = TextureLibrary::get(name, Vector2(37.0f, 29.0f));
        EXPECT_EQ(again, t);
        EXPECT_EQ(&again.pixels()->painted(), &bytes);
    }
}

TEST(TextureLibraryTest, DeferredPictureIsPaintedOnceWhoeverReadsFirst) {
    int paints = 0;
    const Texture2D t = Texture2D::deferred("two", 2, 1, PixelFormat::Rgba, [&paints] {
        ++paints;
        return std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    });
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.pixels()->version, 1u);
    EXPECT_EQ(paints, 0);
    std::vector<std::thread> readers;
    std::vector<std::uint32_t> seen(4, 0);
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&t, &seen, i] { seen[i] = t.pixels()->rgbaAt(1, 0); });
    for (auto& r : readers) r.join();
    EXPECT_EQ(paints, 1);
    for (std::uint32_t px : seen) EXPECT_EQ(px, 0x08070605u);
    EXPECT_EQ(t.pixels()->rgbaAt(0, 0), 0x04030201u);
    EXPECT_EQ(paints, 1);
}
