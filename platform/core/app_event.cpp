// Names of app events; see app_event.h.
#include "platform/core/app_event.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Turns app events into their words and back. Both directions search this one table, so they
// agree, and a new AppEvent value needs a row here.
constexpr std::array<std::pair<AppEvent, std::string_view>, 5> names{{
    {AppEvent::Background, "background"},
    {AppEvent::Foreground, "foreground"},
    {AppEvent::LowMemory, "lowmemory"},
    {AppEvent::ContextLost, "context-lost"},
    {AppEvent::Terminating, "terminating"},
}};

} // namespace

std::string_view appEventName(AppEvent event) {
    for (const auto& [e, name] : names) {
        if (e == event) return name;
    }
    // Reached by a value with no row; the word does not lead back to an event.
    return "?";
}

std::optional<AppEvent> appEventFromName(std::string_view name) {
    for (const auto& [e, n] : names) {
        if (n == name) return e;
    }
    return std::nullopt;
}

} // namespace platform
