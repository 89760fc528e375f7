// Ghost: the best run of this level and bike, ridden again beside the player: a copy of
// the bike's and rider's meshes (no body, no collider, no behaviour of the bike) drawn
// translucent, posed every frame from the stored track at the run clock's time.
// TimeTrial builds it at the level's start when a ghost file is there.
#pragma once

#include "challenge/GhostTrack.h"
#include "platform/core/core.h"

class TimeTrial;

class Ghost : public platform::Behaviour {
    VELOCORE_COMPONENT(Ghost)
public:
    platform::Ref<TimeTrial> trial;
    float opacity = 0.35f; // 0 invisible .. 1 solid

    // A copy of `bike`'s meshes under `ghostRoot`, which gets this component; the track
    // must have been recorded from a bike with the same tree.
    static Ghost& build(platform::GameObject& ghostRoot, platform::Transform& bike, GhostTrack track, float opacity);

    void LateUpdate() override;
    const GhostTrack& track() const { return track_; }

private:
    GhostTrack track_;
    std::vector<platform::Transform*> tree_;
    GhostTrack::Shown shown_;
};
