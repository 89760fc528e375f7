// The SDL event watch for the app's life; see lifecycle_watch.h.
#include "app/lifecycle_watch.h"

#include <SDL2/SDL.h>

#include <optional>
#include <utility>

namespace app {

namespace {

// Only one half of each background or foreground pair is matched, so a pair from push() queues one
// AppEvent, not two.
std::optional<platform::AppEvent> fromSdl(Uint32 type) {
    using platform::AppEvent;
    switch (type) {
    case SDL_APP_WILLENTERBACKGROUND: return AppEvent::Background;
    case SDL_APP_DIDENTERFOREGROUND: return AppEvent::Foreground;
    case SDL_APP_LOWMEMORY: return AppEvent::LowMemory;
    case SDL_APP_TERMINATING: return AppEvent::Terminating;
    case SDL_RENDER_DEVICE_RESET: return AppEvent::ContextLost;
    default: return std::nullopt;
    }
}

void pushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    // SDL copies the event, so the local may go, and calls the watches before returning, so the
    // AppEvent is queued by then.
    SDL_PushEvent(&event);
}

} // namespace

LifecycleWatch::LifecycleWatch() { SDL_AddEventWatch(&LifecycleWatch::watch, this); }

// SDL finds a watch by function and pointer together, so both must equal those given to the
// constructor.
LifecycleWatch::~LifecycleWatch() { SDL_DelEventWatch(&LifecycleWatch::watch, this); }

int LifecycleWatch::watch(void* self, SDL_Event* event) {
    if (const auto app = fromSdl(event->type)) {
        auto* me = static_cast<LifecycleWatch*>(self);
        // Taken only for a matching event; the rest of SDL's traffic passes without locking.
        std::lock_guard lock(me->mutex_);
        me->queued_.push_back(*app);
    }
    // SDL ignores a watch's result; the event goes on to the normal queue either way.
    return 1;
}

std::vector<platform::AppEvent> LifecycleWatch::take() {
    std::lock_guard lock(mutex_);
    // Swapping in an empty list under the lock puts an event sent meanwhile in this batch or the
    // next, never in both.
    return std::exchange(queued_, {});
}

void LifecycleWatch::push(platform::AppEvent event) {
    using platform::AppEvent;
    switch (event) {
    case AppEvent::Background:
        pushType(SDL_APP_WILLENTERBACKGROUND);
        pushType(SDL_APP_DIDENTERBACKGROUND);
        break;
    case AppEvent::Foreground:
        pushType(SDL_APP_WILLENTERFOREGROUND);
        pushType(SDL_APP_DIDENTERFOREGROUND);
        break;
    case AppEvent::LowMemory: pushType(SDL_APP_LOWMEMORY); break;
    case AppEvent::Terminating: pushType(SDL_APP_TERMINATING); break;
    case AppEvent::ContextLost: pushType(SDL_RENDER_DEVICE_RESET); break;
    }
}

} // namespace app
