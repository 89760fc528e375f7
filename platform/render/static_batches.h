// StaticBatches: the scenery that does not move, merged into one mesh per material
// and 128 m square of ground, so a level's hundreds of trees, posts and barriers are
// drawn in a few dozen calls. Built from the first frame of a scene that has a view;
// after that each frame's still items are matched to their batch and left out of
// the frame. An item that moves (or goes) breaks its batch up: the batch's other
// items are drawn one by one from then on. Plain data, no GL: the renderer builds
// and caches the merged mesh like any other, by its key.
#pragma once

#include "platform/render/frame_scene.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class StaticBatches {
public:
    // Replaces the frame's still items by their batches.
    void apply(FrameScene& frame);
    // A new scene: forget the batches (their mesh keys are never used again).
    void reset();

    std::size_t batchCount() const { return batches_.size(); }

private:
    struct Batch {
        std::string meshKey;
        Material material;
        bool castShadows = true;
        std::vector<DrawItem> members; // model and build of each
        bool broken = false;
        long long seenInFrame = 0;
        std::size_t seenMembers = 0;
    };
    void build(const FrameScene& frame);

    std::vector<Batch> batches_;
    std::unordered_map<std::uint64_t, std::size_t> memberBatch_; // item signature -> batch
    bool built_ = false;
    long long frame_ = 0;
    static inline std::uint64_t generation_ = 0; // makes every scene's batch keys new
};

} // namespace platform
