// GhostTrack: a run's bike and rider poses, one sample a fixed step: the bike root's world
// pose and the local pose of every object under it, depth first. Held quantised (rotations
// to 1/32767, local positions to the millimetre), as the ghost file keeps them.
// TimeTrial captures the live bike into one; Ghost plays one back onto its copy. The
// samples are kept in blocks allocated once at their full size, so a long ride's recording
// grows without copying what it holds (a vector that doubled held the old and the new copy
// at once: three times the poses at its peak).
#pragma once

#include "platform/core/core.h"

#include <cstdint>
#include <string>
#include <vector>

class GhostTrack {
public:
    static constexpr int valuesPerPose = 7; // position x y z, rotation w x y z

    // The transforms of a tree, depth first, root first, and their paths below the root
    // ("" for the root itself).
    static std::vector<platform::Transform*> treeOf(platform::Transform& root);
    static std::vector<std::string> pathsOf(platform::Transform& root);

    GhostTrack() = default;
    GhostTrack(std::vector<std::string> paths, float stepSeconds) : paths_(std::move(paths)), step_(stepSeconds) {}

    // Appends the pose of `tree` (as treeOf gives it, one transform a path) as the next sample.
    void capture(const std::vector<platform::Transform*>& tree);
    // Appends a sample: the root's world position and the quantised poses, paths x 7 values.
    void append(const platform::Vector3& root, const std::int16_t* values);
    // Puts sample `index` on `tree`; the root goes `fraction` of the way on toward the next
    // sample (the time between two fixed steps).
    void apply(std::size_t index, float fraction, const std::vector<platform::Transform*>& tree) const;
    // What a tree was last given by show: the sample and each part's local pose stamp after.
    struct Shown {
        std::size_t index = static_cast<std::size_t>(-1);
        std::vector<std::uint64_t> stamps;
    };
    // The same as apply, but the parts below the root are put again only when the sample
    // differs from the one shown, or something else moved one of them since.
    void show(std::size_t index, float fraction, const std::vector<platform::Transform*>& tree, Shown& shown) const;
    void clear() { root_.clear(), blocks_.clear(), seen_.clear(); }

    const std::vector<std::string>& paths() const { return paths_; }
    float stepSeconds() const { return step_; }
    std::size_t samples() const { return root_.size(); }
    platform::Vector3 rootPosition(std::size_t index) const { return root_[index]; }

    // The quantised poses of sample `index`: paths x 7 values.
    const std::int16_t* pose(std::size_t index) const;
    // Whether both hold the same quantised poses, sample for sample.
    bool samePoses(const GhostTrack& other) const;

private:
    static constexpr std::size_t kBlockSamples = 256;
    std::size_t valuesPerSample() const { return paths_.size() * valuesPerPose; }

    std::vector<std::string> paths_;
    float step_ = 0.02f; // seconds between samples
    std::vector<platform::Vector3> root_;
    std::vector<std::vector<std::int16_t>> blocks_; // kBlockSamples samples each, the last filling
    // What the last sample read: each part, its local pose stamp then, and the values.
    struct Seen {
        const platform::Transform* part;
        std::uint64_t stamp; // its local pose's stamp when last quantised
    };
    std::vector<Seen> seen_;
    std::vector<std::int16_t> last_;
};
