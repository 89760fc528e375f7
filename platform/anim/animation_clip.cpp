// Clip sampling; see animation_clip.h.
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Index of the last key at or before t, and the blend toward the next (which wraps
// to the first key on a looping clip).
template <typename Key>
void bracket(const std::vector<Key>& keys, float t, float length, bool loop, size_t& a, size_t& b, float& f) {
    const size_t n = keys.size();
    // upper_bound finds the first key later than t, so a key exactly at t counts as reached.
    auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    // Before its first key a track holds that key, on a looping clip too.
    if (after == keys.begin()) {
        a = b = 0;
        f = 0.0f;
        return;
    }
    a = static_cast<size_t>(after - keys.begin()) - 1;
    if (a + 1 < n) {
        b = a + 1;
        const float span = keys[b].time - keys[a].time;
        f = span > 0.0f ? (t - keys[a].time) / span : 0.0f;
        return;
    }
    // With the last key at 0.6 in a clip of length 1, t = 0.9 gives f = 0.3 / 0.4 = 0.75 toward
    // the first key. The length test keeps the divisor above zero when the last key sits at the
    // clip's end.
    if (loop && n > 1 && length > keys[a].time) {
        b = 0;
        f = (t - keys[a].time) / (length - keys[a].time);
        return;
    }
    b = a;
    f = 0.0f;
}

} // namespace

float AnimationClip::clipTime(float playingTime) const {
    if (length <= 0.0f) return 0.0f;
    if (loop) {
        float t = std::fmod(playingTime, length);
        // fmod keeps the sign of its first argument: -0.25 in a clip of length 1 becomes 0.75.
        if (t < 0.0f) t += length;
        return t;
    }
    return std::clamp(playingTime, 0.0f, length);
}

BoneSample AnimationClip::sample(const BoneTrack& track, float t) const {
    BoneSample out;
    size_t a = 0, b = 0;
    float f = 0.0f;
    // A channel without keys stays unset, which tells the Animator to keep the pose it already
    // has.
    if (!track.rotation.empty()) {
        bracket(track.rotation, t, length, loop, a, b, f);
        out.rotation = glm::slerp(track.rotation[a].value, track.rotation[b].value, std::clamp(f, 0.0f, 1.0f));
    }
    if (!track.position.empty()) {
        bracket(track.position, t, length, loop, a, b, f);
        out.position = glm::mix(track.position[a].value, track.position[b].value, std::clamp(f, 0.0f, 1.0f));
    }
    return out;
}

} // namespace platform
