// Screen size; see screen.h.
#include "platform/core/screen.h"

#include <algorithm>

namespace platform {
namespace {
// Holds one picture size for the whole process, 1280 by 720 until setSize, which raises anything
// below 1 to 1.
int g_width = 1280;
int g_height = 720;
} // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::setSize(int widthPixels, int heightPixels) {
    g_width = std::max(widthPixels, 1);
    g_height = std::max(heightPixels, 1);
}

} // namespace platform
