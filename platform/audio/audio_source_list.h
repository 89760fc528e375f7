// AudioSourceList: the audio sources of one scene, so the audio module visits only
// them each frame and not every object of a level strewn with skid marks.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/scene.h"

#include <vector>

namespace platform {

class AudioSource;

class AudioSourceList : public SceneExtension {
public:
    explicit AudioSourceList(Scene&) {}
    void add(AudioSource& source) { sources.emplace_back(&source); }
    // Destroyed sources read empty; the module drops them.
    std::vector<Ref<AudioSource>> sources;
};

} // namespace platform
