// The services' part of the app's life; see lifecycle_module.h.
#include "platform/services/lifecycle_module.h"

#include "platform/services/application.h"
#include "platform/services/settings.h"

namespace platform {

void LifecycleModule::appEvent(Engine&, AppEvent event) {
    switch (event) {
    case AppEvent::Background:
        // From here Application::isFocused() is false whatever the window last reported.
        Application::setInBackground(true);
        Settings::Save();
        break;
    case AppEvent::Foreground:
        // The window's own focus flag was left alone, so isFocused() again follows what the window
        // last reported.
        Application::setInBackground(false);
        break;
    case AppEvent::Terminating:
        // Quit only sets a flag for the run loop to act on later.
        Settings::Save();
        Application::Quit();
        break;
    case AppEvent::LowMemory:
    case AppEvent::ContextLost:
        break;
    }
}

} // namespace platform
