// The scene's listener; see audio_listener.h.
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_listener_list.h"

namespace platform {

VELOCORE_REGISTER(AudioListener)
void AudioListener::reflect(TypeBuilder<AudioListener>& t) { t.field("volume", &AudioListener::volume); }

void AudioListener::Awake() {
    // Listeners join whether enabled or not, since the audio module checks that each frame. An
    // object without a scene joins no list.
    if (Scene* scene = gameObject().scene()) scene->extension<AudioListenerList>().listeners.emplace_back(this);
}

} // namespace platform
