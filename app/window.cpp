// The SDL window and its GL ES context; see window.h.
#include "app/window.h"

#include "platform/core/log.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace app {

namespace {

// A variable that is set but empty counts as absent, hence the look at its first character.
bool hasDisplayServer() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool driverChosenByUser() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

} // namespace

// Makes up to two attempts: one with the driver in force, then one offscreen. A driver named in
// SDL_VIDEODRIVER gets no second attempt, so its failure is final. The exception carries the error
// of each attempt made.
Window::Window(const WindowConfig& config) {
    // Without any display server SDL would only fail through every desktop driver: go
    // straight to the offscreen one (the user's own SDL_VIDEODRIVER still wins).
    if (!driverChosenByUser() && !hasDisplayServer()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string error;
    if (tryOpen(config, error)) return;
    if (!driverChosenByUser()) {
        platform::Log::warning("window: " + error + "; drawing offscreen instead");
        // SDL reads this hint when the video subsystem starts, so it works only because the failed
        // attempt has shut video down and tryOpen() starts it again.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::string second;
        if (tryOpen(config, second)) return;
        error += "; offscreen: " + second;
    }
    throw WindowError("cannot open a window with OpenGL ES 3: " + error);
}

// Builds everything from scratch and leaves nothing half-made: on failure the window, context and
// subsystems are gone and error says which stage failed.
bool Window::tryOpen(const WindowConfig& config, std::string& error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // From here on close() has subsystems to quit, even if a later step fails.
    sdlStarted_ = true;
    // Controllers are optional: the game runs on the keyboard without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        platform::Log::info(std::string("window: no game controller support: ") + SDL_GetError());
    }
    // Motion sensors (tilt steering) and the device's vibrator are optional the same way.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        platform::Log::info(std::string("window: no motion sensor support: ") + SDL_GetError());
    }
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        platform::Log::info(std::string("window: no haptic support: ") + SDL_GetError());
    }
    // These attributes affect only windows and contexts created afterwards, so they must be set
    // before SDL_CreateWindow().
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer in the window: the 3D frame is drawn into the renderer's own target (which
    // has one) and copied in; the 2D pass over it tests no depth. A window-sized buffer saved.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // The message is copied before close(), whose SDL calls could replace it.
        error = std::string("SDL window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("GL ES 3 context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Kept so that recreateContext() can ask for the same swap interval again.
    vsync_ = config.vsync;
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) {
        platform::Log::info("window: vsync is not available on this display");
    }
    return true;
}

// Tears down in reverse order of creation: context, window, then subsystems. Clearing the handles
// and the flag makes a repeated call harmless, which tryOpen() and the destructor rely on.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    // SDL counts the starts of each subsystem, so this list has to match the ones tryOpen()
    // starts.
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_HAPTIC);
    sdlStarted_ = false;
}

Window::~Window() { close(); }

// Drains the whole queue. A close request only sets closeRequested_, and events handled here, the
// fullscreen keys included, still reach sink, which may be empty.
void Window::pumpEvents(const std::function<void(const SDL_Event&)>& sink) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closeRequested_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        // Key repeats are skipped, or holding F11 would flip the mode back and forth.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                (alt && event.key.keysym.scancode == SDL_SCANCODE_RETURN)) {
                toggleFullscreen();
            }
        }
        if (sink) sink(event);
    }
}

void Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

// Replaces the context but keeps the window. Textures, buffers and other GL objects of the old
// context are lost with it, so the caller must create them again. If creation fails, context_ is
// already null when the exception leaves, and close() still works.
void Window::recreateContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw WindowError(std::string("cannot make a new GL ES 3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
}

// Returns 0 when the display or its mode cannot be queried; SDL also uses 0 for an unspecified
// rate, so callers must take 0 as unknown.
int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Desktop fullscreen covers the screen without changing its display mode. The flag moves only when
// SDL succeeds, so a refused switch is tried again on the next press.
void Window::toggleFullscreen() {
    const bool on = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

// Framebuffer pixels, the unit for GL viewports. On a high-density display they can exceed
// windowSize(): a 1280x720 window at scale 2 has 2560x1440.
void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL gives null while video is not started, and a std::string must not be built from null.
    return name ? name : "";
}

bool Window::offscreen() const { return videoDriver() == "offscreen"; }

} // namespace app
