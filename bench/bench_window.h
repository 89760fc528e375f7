// The benchmarks' one window: 1280 x 720 offscreen (or on the display), vsync off so a
// frame costs what it costs. Opened at the first use and kept for the whole program.
#pragma once

#include "app/window.h"

#include <memory>

namespace bench {

constexpr int windowWidth = 1280, windowHeight = 720;

inline app::Window& window() {
    static std::unique_ptr<app::Window> w = [] {
        app::WindowConfig config;
        config.width = windowWidth;
        config.height = windowHeight;
        config.vsync = false;
        return std::make_unique<app::Window>(config);
    }();
    return *w;
}

} // namespace bench
