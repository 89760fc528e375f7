// Meshes on the GPU; see gl_mesh_buffers.h.
#include "platform/render/gl_mesh_buffers.h"
#include "platform/render/gl_context_loss.h"

#include <GLES3/gl3.h>

namespace platform {

// Uploads an indexed mesh as one vertex array with its two buffers, and frees them again. The
// vertex array records the attribute layout and the index buffer binding, so a draw binds that one
// name. Bounds stay zero here for the caller to fill. Copies share the same names and there is no
// destructor, so the owner must call release() itself.
GlMeshBuffers GlMeshBuffers::upload(const void* vertices, std::size_t vertexCount, std::size_t stride,
                                    const std::vector<std::uint32_t>& indices,
                                    std::initializer_list<Attribute> attributes) {
    GlMeshBuffers m;
    m.indexCount = static_cast<int>(indices.size());
    if (m.indexCount == 0) return m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * stride), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(a.offset));
    }
    glBindVertexArray(0);
    return m;
}

void GlMeshBuffers::release() {
    // Names belong to the context that made them; once lost, the same numbers could mean other
    // objects in a new context.
    if (!GlContextLoss::namesLost()) {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
    vao = vbo = ibo = 0;
}

} // namespace platform
