// Window: the game's SDL window with an OpenGL ES 3.0 context (vsync on,
// resizable, high-DPI aware). With no display to open it on (no X or Wayland
// server, or one that refuses) it falls back to SDL's offscreen driver, which
// renders through EGL on Mesa without any server, so CI and tests draw real
// frames. F11 or Alt+Return toggles desktop fullscreen; the close button asks
// the game to end.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace app {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowConfig {
    std::string title = "Velocore Ride";
    int width = 1280;   // window size, screen points
    int height = 720;
    bool vsync = true;  // off for benchmarks
};

class Window {
public:
    // Opens the window and makes its GL context current; throws WindowError when neither the
    // display nor the offscreen driver can give a GL ES 3 context.
    explicit Window(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the window's own events (close, fullscreen keys) and hands every event,
    // those included, to `sink` (the input back end).
    void pumpEvents(const std::function<void(const SDL_Event&)>& sink);
    bool closeRequested() const { return closeRequested_; }
    void requestClose() { closeRequested_ = true; }

    void swapBuffers();
    // Throws the GL context away and makes a new one current, as a phone does when it gives
    // up the app's surface: every GL object of the old context is gone. Throws WindowError
    // when no new context can be had.
    void recreateContext();
    // The refresh rate of the window's display (Hz), 0 when the display does not say.
    int refreshRate() const;
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }

    // Pixels of the GL framebuffer (larger than the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // Window size in screen points (mouse coordinates).
    void windowSize(int& width, int& height) const;
    // "x11", "wayland", "offscreen", ...
    std::string videoDriver() const;
    bool offscreen() const;

private:
    bool tryOpen(const WindowConfig& config, std::string& error);
    void close();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool sdlStarted_ = false;
};

} // namespace app
