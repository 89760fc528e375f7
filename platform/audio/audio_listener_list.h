// AudioListenerList: the listeners of one scene (one per camera object), in wake order.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/scene.h"

#include <vector>

namespace platform {

class AudioListener;

class AudioListenerList : public SceneExtension {
public:
    explicit AudioListenerList(Scene&) {}
    std::vector<Ref<AudioListener>> listeners;
};

} // namespace platform
