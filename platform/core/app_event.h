// AppEvent: what the system tells a running app about its life. On a phone these come
// from the activity (another app comes up, the screen goes off, memory runs short, the
// GL surface is given up); on the desktop from a window's input script. The windowed run
// turns SDL's events into these and the engine hands each to every module (appEvent).
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class AppEvent {
    Background,  // about to leave the screen: pause, be quiet, save
    Foreground,  // back on the screen
    LowMemory,   // drop what can be made again
    ContextLost, // the GL context is new: every GL object of the old one is gone
    Terminating, // the system ends the app: save and quit
};

// "background", "foreground", "lowmemory", "context-lost", "terminating": the words of
// input scripts and log lines.
std::string_view appEventName(AppEvent event);
std::optional<AppEvent> appEventFromName(std::string_view name);

} // namespace platform
