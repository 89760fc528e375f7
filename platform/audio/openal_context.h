// The OpenAL side of OpenAlBackend, shared by its two device kinds. Only platform/audio
// sources include this (and so OpenAL).
#pragma once

#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct OpenAlBackend::Context {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;

    struct Buffer {
        ALuint id = 0;
        Asset<AudioClip> clip; // kept alive while the buffer exists
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;
    // Voice n is sources[n - 1], busy[n - 1] while it is handed out.
    std::vector<ALuint> sources;
    std::vector<bool> busy;
    std::vector<bool> ignorePause; // by voice, as last set
    bool paused = false;

    // Makes the context current; on failure closes the device and returns false.
    bool open(ALCdevice* openedDevice, const ALCint* attributes, std::string& error);
    ~Context();
};

} // namespace platform
