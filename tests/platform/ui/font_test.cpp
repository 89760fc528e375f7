// The game's font ships with its content (a phone has no system font to fall back on)
// and is read through the content reader.
#include "platform/core/content_reader.h"
#include "platform/ui/font.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(FontTest, TheShippedFontIsTheGamesFont) {
    EXPECT_EQ(Font::defaultFile(), ContentReader::defaultRoot() / "fonts" / "DejaVuSans.ttf");
    EXPECT_TRUE(ContentReader::exists(ContentReader::defaultRoot() / "fonts" / "DejaVuSans-LICENSE.txt"));
    Font font(Font::defaultFile());
    ASSERT_TRUE(font.valid());
    EXPECT_GT(font.measure("PLAY", 32), 40.0f);
    EXPECT_FALSE(Font(ContentReader::defaultRoot() / "fonts").valid()) << "a folder is no font";
}
