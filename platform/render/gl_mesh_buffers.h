// GlMeshBuffers: one indexed triangle mesh on the GPU (vertex array, vertex and index
// buffers) with its bounds, as the renderer's mesh caches keep them; upload() and
// release() are the one place that makes and frees them. Needs a current GL context.
#pragma once

#include "platform/math/math_types.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform {

struct GlMeshBuffers {
    // A float vertex attribute: shader location, component count, byte offset in a vertex.
    struct Attribute {
        unsigned location;
        int components;
        std::size_t offset;
    };

    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    Vector3 boundsMin{0.0f}, boundsMax{0.0f};

    // `vertexCount` vertices of `stride` bytes each; nothing is made for an empty index list.
    static GlMeshBuffers upload(const void* vertices, std::size_t vertexCount, std::size_t stride,
                                const std::vector<std::uint32_t>& indices, std::initializer_list<Attribute> attributes);
    void release();
};

} // namespace platform
