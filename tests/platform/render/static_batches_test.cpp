// Static scenery merged per look and square of ground: what is merged, what is not,
// and a batch broken up when one of its items moves.
#include "platform/render/static_batches.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Vertex 0 stays at the mesh origin, so once an item is moved by its model matrix that vertex
// lands exactly on the item's position. The check of merged positions in world space relies on
// this.
MeshData triangle() {
    MeshData m;
    m.vertices.resize(3);
    m.vertices[1].position = Vector3(1.0f, 0.0f, 0.0f);
    m.vertices[2].position = Vector3(0.0f, 0.0f, 1.0f);
    m.indices = {0, 1, 2};
    return m;
}

// The items share one mesh key and builder, so two of them differ only in place, colour, texture
// and name. Clearing `movable` makes an item a candidate for merging; a test that needs a moving
// item sets it again.
DrawItem still(const std::string& name, Vector3 at, Vector3 color, const std::string& texture = "grass") {
    DrawItem item;
    item.meshKey = "tri";
    item.build = triangle;
    item.model = glm::translate(Matrix4(1.0f), at);
    item.material.color = color;
    item.material.texture = texture;
    item.movable = false;
    item.objectName = name;
    return item;
}

FrameScene frameOf(std::vector<DrawItem> items) {
    FrameScene f;
    f.view.valid = true;
    f.items = std::move(items);
    return f;
}

std::vector<std::string> names(const FrameScene& f) {
    std::vector<std::string> out;
    for (const DrawItem& i : f.items) out.push_back(i.objectName);
    return out;
}

} // namespace

TEST(StaticBatches, StillItemsOfOneLookNearbyBecomeOneMeshWithTheirColoursInTheVertices) {
    // A lambda rather than one list, because `apply` rewrites the frame's items in place and the
    // second frame needs the unmerged input again.
    auto items = [] {
        DrawItem moving = still("bike", Vector3(0.0f), Vector3(1.0f));
        moving.movable = true;
        return std::vector<DrawItem>{still("a", Vector3(1, 0, 1), Vector3(1, 0, 0)),
                                     still("b", Vector3(5, 0, 5), Vector3(0, 1, 0)),
                                     still("far", Vector3(500, 0, 500), Vector3(1, 0, 0)),
                                     still("dirt", Vector3(2, 0, 2), Vector3(1), "dirt"), moving};
    };
    StaticBatches batches;
    FrameScene f = frameOf(items());
    batches.apply(f);
    EXPECT_EQ(batches.batchCount(), 3u) << "a+b, far, dirt";
    // Five items go in and four come out: the movable bike passes through untouched, "a" and "b"
    // become one, and "far" and "dirt" each form a batch of their own, the first for its distance
    // and the second for its texture.
    ASSERT_EQ(f.items.size(), 4u);
    EXPECT_EQ(f.items[0].objectName, "bike");
    const DrawItem* ab = nullptr;
    for (const DrawItem& i : f.items) {
        if (i.objectName == "static batch" && i.material.texture == "grass") {
            MeshData m = i.build();
            // Two grass batches exist, so the vertex count tells them apart: "a" and "b" together
            // have 2 x 3 = 6 vertices, "far" alone has 3.
            if (m.vertices.size() == 6) ab = &i;
        }
    }
    ASSERT_NE(ab, nullptr);
    const MeshData merged = ab->build();
    // The items' own colours now sit in the vertices, so the shared material has to be plain
    // white.
    EXPECT_EQ(ab->material.color, Vector3(1.0f));
    EXPECT_EQ(merged.vertices[0].position, Vector3(1, 0, 1)) << "in world space";
    EXPECT_EQ(merged.vertices[0].color, Vector4(1, 0, 0, 1));
    // Vertices 0 to 2 come from "a" and 3 to 5 from "b", so index 3 is the first green one.
    EXPECT_EQ(merged.vertices[3].color, Vector4(0, 1, 0, 1));

    // The next frame the same items map to the same batches.
    FrameScene again = frameOf(items());
    batches.apply(again);
    EXPECT_EQ(names(again), names(f));
    // Index 0 is the bike, so index 1 is the first batch. Its key must not change while the
    // scenery stands still.
    EXPECT_EQ(again.items[1].meshKey, f.items[1].meshKey);
}

TEST(StaticBatches, PiecesWhosePaintIsShiftedApartKeepTheirOwnOffset) {
    DrawItem lane = still("lane", Vector3(1, 0, 1), Vector3(1), "road");
    DrawItem bump = still("bump", Vector3(3, 0, 3), Vector3(1), "road");
    bump.material.textureOffset = Vector2(0.5f, 0.625f);
    StaticBatches batches;
    // Texture, colour and neighbourhood agree, so only the texture offset can keep these two
    // apart. Merged under one material, one of them would take on the other's offset.
    FrameScene f = frameOf({lane, bump});
    batches.apply(f);
    ASSERT_EQ(f.items.size(), 2u);
    bool sawShifted = false, sawPlain = false;
    for (const DrawItem& i : f.items) {
        sawShifted |= i.material.textureOffset == Vector2(0.5f, 0.625f);
        sawPlain |= i.material.textureOffset == Vector2(0.0f);
    }
    EXPECT_TRUE(sawShifted && sawPlain);
}

TEST(StaticBatches, AnItemThatMovesBreaksItsBatchUpForGood) {
    StaticBatches batches;
    FrameScene first = frameOf({still("a", Vector3(1, 0, 1), Vector3(1)), still("b", Vector3(5, 0, 5), Vector3(1))});
    batches.apply(first);
    ASSERT_EQ(names(first), (std::vector<std::string>{"static batch"}));

    // Only "a" moves, by half a unit in z, yet "b" must also come back as an item of its own,
    // since the merged mesh holds both at their old places.
    FrameScene moved = frameOf({still("a", Vector3(1, 0, 1.5f), Vector3(1)), still("b", Vector3(5, 0, 5), Vector3(1))});
    batches.apply(moved);
    EXPECT_EQ(names(moved), (std::vector<std::string>{"a", "b"}));

    FrameScene back = frameOf({still("a", Vector3(1, 0, 1), Vector3(1)), still("b", Vector3(5, 0, 5), Vector3(1))});
    batches.apply(back);
    EXPECT_EQ(names(back), (std::vector<std::string>{"a", "b"})) << "not merged again";

    // Reset drops the memory of what has moved, so the same two items may merge again.
    batches.reset();
    FrameScene fresh = frameOf({still("a", Vector3(1, 0, 1), Vector3(1)), still("b", Vector3(5, 0, 5), Vector3(1))});
    batches.apply(fresh);
    EXPECT_EQ(names(fresh), (std::vector<std::string>{"static batch"}));
    EXPECT_NE(fresh.items[0].meshKey, first.items[0].meshKey) << "a new scene's meshes get new keys";
}
