// Merged static scenery; see static_batches.h.
#include "platform/render/static_batches.h"

#include "platform/render/byte_hash.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace platform {

namespace {

constexpr float kCell = 128.0f; // metres a side of the ground a batch covers

// The look a batch shares; the colour is not part of it, it goes into the vertex colours.
void addLook(ByteHash& h, const Material& m, bool castShadows) {
    h.text(m.texture);
    h.bytes(&m.textureScale, sizeof m.textureScale);
    // Road pieces line their paint up by the offset: pieces shifted apart are not one look.
    h.bytes(&m.textureOffset, sizeof m.textureOffset);
    h.bytes(&m.roughness, sizeof m.roughness);
    h.bytes(&m.metallic, sizeof m.metallic);
    h.bytes(&m.emission, sizeof m.emission);
    h.bytes(&castShadows, sizeof castShadows);
}

// Which item this is, frame after frame: its mesh, its exact pose, its look.
std::uint64_t signature(const DrawItem& item) {
    ByteHash h;
    h.text(item.meshKey);
    h.bytes(&item.model[0][0], sizeof item.model);
    h.bytes(&item.material.color, sizeof item.material.color);
    addLook(h, item.material, item.castShadows);
    return h.value();
}

bool batchable(const DrawItem& item) { return !item.movable && item.build; }

} // namespace

void StaticBatches::reset() {
    batches_.clear();
    memberBatch_.clear();
    built_ = false;
    frame_ = 0;
}

void StaticBatches::build(const FrameScene& frame) {
    built_ = true;
    ++generation_;
    // Grouped by look and by square of ground, in a fixed order so the batches come out
    // the same on every run.
    std::map<std::tuple<std::uint64_t, int, int>, std::size_t> groups;
    for (const DrawItem& item : frame.items) {
        if (!batchable(item)) continue;
        const std::uint64_t sig = signature(item);
        if (memberBatch_.count(sig)) continue; // two identical items: the first is batched, the other drawn alone
        ByteHash look;
        addLook(look, item.material, item.castShadows);
        const Vector3 at(item.model[3]);
        const auto key = std::make_tuple(look.value(), static_cast<int>(std::floor(at.x / kCell)),
                                         static_cast<int>(std::floor(at.z / kCell)));
        auto [it, added] = groups.emplace(key, batches_.size());
        if (added) {
            Batch b;
            b.meshKey = "static-batch|" + std::to_string(generation_) + "|" + std::to_string(batches_.size());
            b.material = item.material;
            b.material.color = Vector3(1.0f);
            b.castShadows = item.castShadows;
            batches_.push_back(std::move(b));
        }
        batches_[it->second].members.push_back(item);
        memberBatch_[sig] = it->second;
    }
}

void StaticBatches::apply(FrameScene& frame) {
    if (!frame.view.valid) return;
    ++frame_;
    if (!built_) build(frame);
    std::vector<DrawItem> kept;
    kept.reserve(frame.items.size());
    std::vector<std::pair<std::size_t, std::size_t>> inBatch; // item index, batch index
    for (std::size_t i = 0; i < frame.items.size(); ++i) {
        DrawItem& item = frame.items[i];
        if (batchable(item)) {
            auto it = memberBatch_.find(signature(item));
            if (it != memberBatch_.end() && !batches_[it->second].broken) {
                Batch& b = batches_[it->second];
                if (b.seenInFrame != frame_) {
                    b.seenInFrame = frame_;
                    b.seenMembers = 0;
                }
                ++b.seenMembers;
                inBatch.emplace_back(i, it->second);
                continue;
            }
        }
        kept.push_back(std::move(item));
    }
    // A batch with a member missing (moved, switched off, destroyed) is broken up for good:
    // from this frame on its members are drawn one by one.
    for (Batch& b : batches_) {
        if (b.broken) continue;
        if (b.seenInFrame != frame_ || b.seenMembers != b.members.size()) {
            b.broken = true;
            continue;
        }
        DrawItem merged;
        merged.meshKey = b.meshKey;
        merged.material = b.material;
        merged.castShadows = b.castShadows;
        merged.movable = false;
        merged.objectName = "static batch";
        const std::vector<DrawItem>* members = &b.members;
        merged.build = [members] {
            MeshData all;
            for (const DrawItem& m : *members) {
                MeshData part = m.build();
                for (MeshVertex& v : part.vertices) v.color *= Vector4(m.material.color, 1.0f);
                all.append(part, m.model);
            }
            return all;
        };
        kept.push_back(std::move(merged));
    }
    for (const auto& [item, batch] : inBatch) {
        if (batches_[batch].broken) kept.push_back(std::move(frame.items[item]));
    }
    frame.items = std::move(kept);
}

} // namespace platform
