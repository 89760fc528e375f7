// LifecycleWatch: the windowed run's ear for the app's life. An SDL event watch sees
// every event as it is sent, on whatever thread sends it (a phone sends low memory and
// terminating from its own UI thread), so it only queues the matching AppEvent under a
// lock; the run takes the queue on the game thread at the top of each frame and hands
// each event to the engine. SDL's events map as:
//   SDL_APP_WILLENTERBACKGROUND -> Background    SDL_APP_DIDENTERFOREGROUND -> Foreground
//   SDL_APP_LOWMEMORY           -> LowMemory     SDL_APP_TERMINATING        -> Terminating
//   SDL_RENDER_DEVICE_RESET     -> ContextLost (SDL has made a new context current)
// The "did enter background" and "will enter foreground" halves add nothing of their own.
#pragma once

#include "platform/core/app_event.h"

#include <mutex>
#include <vector>

union SDL_Event;

namespace app {

class LifecycleWatch {
public:
    LifecycleWatch();  // adds the watch; SDL's event system must be running
    ~LifecycleWatch(); // removes it
    LifecycleWatch(const LifecycleWatch&) = delete;
    LifecycleWatch& operator=(const LifecycleWatch&) = delete;

    // The events seen since the last call, in the order they were sent.
    std::vector<platform::AppEvent> take();

    // Pushes the SDL events a phone's system sends for `event` (both halves of a
    // background or foreground change), so a script drives the same path.
    static void push(platform::AppEvent event);

private:
    static int watch(void* self, SDL_Event* event);

    std::mutex mutex_;
    std::vector<platform::AppEvent> queued_;
};

} // namespace app
