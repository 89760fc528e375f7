#include "challenge/GhostTrack.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// Rounds half away from zero, as std::lround does, without a library call: a float in the
// short's range plus one half is exact in a double, and the conversion to an integer drops
// the fraction toward zero.
std::int16_t roundToShort(float v) {
    if (std::isnan(v)) return static_cast<std::int16_t>(std::lround(v));
    const double d = v;
    return static_cast<std::int16_t>(static_cast<int>(d + std::copysign(0.5, d)));
}

std::int16_t unitToShort(float v) { return roundToShort(std::clamp(v, -1.0f, 1.0f) * 32767.0f); }
// Millimetres; a bike's parts sit well within 32 m of their parents.
std::int16_t metresToShort(float v) { return roundToShort(std::clamp(v * 1000.0f, -32767.0f, 32767.0f)); }

// Depth first, root first: the order of treeOf and pathsOf alike.
void collect(Transform& t, std::vector<Transform*>& tree) {
    tree.push_back(&t);
    for (Transform* child : t.children()) collect(*child, tree);
}

void collect(Transform& t, const std::string& path, std::vector<std::string>& paths) {
    paths.push_back(path);
    for (Transform* child : t.children()) {
        const std::string& name = child->gameObject().name();
        collect(*child, path.empty() ? name : path + "/" + name, paths);
    }
}

} // namespace

std::vector<Transform*> GhostTrack::treeOf(Transform& root) {
    std::vector<Transform*> tree;
    collect(root, tree);
    return tree;
}

std::vector<std::string> GhostTrack::pathsOf(Transform& root) {
    std::vector<std::string> paths;
    collect(root, "", paths);
    return paths;
}

void GhostTrack::append(const Vector3& root, const std::int16_t* values) {
    const std::size_t width = valuesPerSample();
    root_.push_back(root);
    if (width == 0) return;
    if (blocks_.empty() || blocks_.back().size() == kBlockSamples * width) {
        blocks_.emplace_back().reserve(kBlockSamples * width);
    }
    blocks_.back().insert(blocks_.back().end(), values, values + width);
}

const std::int16_t* GhostTrack::pose(std::size_t index) const {
    if (blocks_.empty()) return nullptr; // no parts
    return blocks_[index / kBlockSamples].data() + (index % kBlockSamples) * valuesPerSample();
}

bool GhostTrack::samePoses(const GhostTrack& other) const {
    return paths_.size() == other.paths_.size() && blocks_ == other.blocks_;
}

void GhostTrack::capture(const std::vector<Transform*>& tree) {
    if (tree.empty() || tree.size() != paths_.size()) return;
    // A part whose local pose was not set since the last sample holds the same values: the
    // last sample is kept whole, its changed parts written over, then appended.
    const std::size_t size = tree.size() * valuesPerPose;
    const bool same = seen_.size() == tree.size() && last_.size() == size;
    last_.resize(size);
    seen_.resize(tree.size());
    auto quantise = [this](std::size_t i, const Vector3& p, Quaternion q) {
        q = glm::normalize(q);
        if (q.w < 0.0f) q = -q; // one sign for the same rotation keeps the deltas small
        std::int16_t* out = last_.data() + i * valuesPerPose;
        for (float v : {p.x, p.y, p.z}) *out++ = metresToShort(v);
        for (float v : {q.w, q.x, q.y, q.z}) *out++ = unitToShort(v);
    };
    // The root's place is the sample's own; its rotation is the world's.
    const Transform& root = *tree.front();
    seen_.front() = {&root, root.localPoseStamp()};
    quantise(0, Vector3(0.0f), root.rotation());
    Seen* seen = seen_.data();
    for (std::size_t i = 1; i < tree.size(); ++i) {
        const Transform& t = *tree[i];
        const std::uint64_t stamp = t.localPoseStamp();
        if (same && seen[i].part == &t && seen[i].stamp == stamp) continue;
        seen[i] = {&t, stamp};
        quantise(i, t.localPosition(), t.localRotation());
    }
    append(root.position(), last_.data());
}

void GhostTrack::apply(std::size_t index, float fraction, const std::vector<Transform*>& tree) const {
    Shown none;
    show(index, fraction, tree, none);
}

void GhostTrack::show(std::size_t index, float fraction, const std::vector<Transform*>& tree, Shown& shown) const {
    if (samples() == 0 || tree.size() != paths_.size()) return;
    index = std::min(index, samples() - 1);
    const std::size_t next = std::min(index + 1, samples() - 1);
    const std::int16_t* pose = this->pose(index);
    auto rotation = [](const std::int16_t* v) {
        return glm::normalize(Quaternion(v[3] / 32767.0f, v[4] / 32767.0f, v[5] / 32767.0f, v[6] / 32767.0f));
    };
    const std::int16_t* nextRoot = this->pose(next);
    tree[0]->setPosition(glm::mix(root_[index], root_[next], fraction));
    tree[0]->setRotation(glm::slerp(rotation(pose), rotation(nextRoot), fraction));
    // The parts take the sample's local poses alone: the same sample gives them the same.
    bool same = shown.index == index && shown.stamps.size() == tree.size();
    for (std::size_t i = 1; same && i < tree.size(); ++i) same = shown.stamps[i] == tree[i]->localPoseStamp();
    if (same) return;
    shown.index = index;
    shown.stamps.resize(tree.size());
    for (std::size_t i = 1; i < tree.size(); ++i) {
        const std::int16_t* v = pose + i * valuesPerPose;
        tree[i]->setLocalPosition(Vector3(v[0], v[1], v[2]) / 1000.0f);
        tree[i]->setLocalRotation(rotation(v));
        shown.stamps[i] = tree[i]->localPoseStamp();
    }
}
