// Application: what the game asks of the platform it runs on: its own package identifier,
// opening a link in the platform's handler, and quitting. On the desktop a link goes to
// the link handler program (xdg-open) started directly with the link as its one argument,
// never through a shell. Quit is a request: the run loop ends after the current frame and
// closes the settings, the window and the audio on its way out.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Application {
public:
    // The package identifier of content/product.json ("com.maker.game").
    static std::string identifier();

    // Hands `url` to the link handler. False, with one log line, when the text is not a
    // link (a scheme, then no spaces or control characters), when no handler program can be
    // found, or when it cannot be started. The handler runs on its own; the game never waits
    // for it.
    static bool OpenURL(std::string_view url);
    // The program OpenURL starts: a name looked up in PATH or a path; "xdg-open" by default.
    static void setLinkHandler(std::string program);
    static const std::string& linkHandler();

    // Whether the game's window has the input focus; the windowed run keeps it up to date.
    // A phone game pauses itself when it loses focus (another app, a call).
    // False while the app is in the background too, whatever the window says.
    static bool isFocused();
    static void setFocused(bool focused);
    // Off the screen (a phone's home button, another app): set by the lifecycle module.
    static bool inBackground();
    static void setInBackground(bool inBackground);

    static void Quit();
    static bool quitRequested();
    // Forgets an earlier Quit (a new run in the same process, tests).
    static void clearQuit();
};

} // namespace platform
