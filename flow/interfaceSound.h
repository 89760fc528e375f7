// interfaceSound: the sounds of the screens, one per scene on an object of its own. It
// polls, once a frame, what the interface shows: a button clicked anywhere (the press),
// a watched panel appearing or going (open, close), the results panel appearing, a zone's
// prompt appearing. It plays them on a source of its own that plays on through the
// pause, so the pause panel is heard while the game stands still.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"

#include <cstdint>
#include <vector>

class interfaceSound : public platform::Behaviour {
    VELOCORE_COMPONENT(interfaceSound)
public:
    platform::Asset<platform::AudioClip> pressSound;
    platform::Asset<platform::AudioClip> panelOpenSound;
    platform::Asset<platform::AudioClip> panelCloseSound;
    platform::Asset<platform::AudioClip> resultsSound;
    platform::Asset<platform::AudioClip> promptSound;
    std::vector<platform::Ref<platform::GameObject>> panels;  // heard opening and closing
    std::vector<platform::Ref<platform::GameObject>> results; // heard appearing
    std::vector<platform::Ref<platform::GameObject>> prompts; // heard appearing
    float volume = 0.8f; // 0 .. 1

    void Start() override;
    void Update() override;

private:
    struct Watched {
        platform::Ref<platform::GameObject> object;
        bool shown = false;
    };
    std::vector<Watched> watchedPanels, watchedResults, watchedPrompts;
    std::uint64_t clicksHeard = 0;
    platform::Ref<platform::AudioSource> source;
};
