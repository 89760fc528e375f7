// The lit shader's variants: each term left out or put in on its own still builds and
// links, and a term left out is really gone from the program (its uniforms with it).
// Built only with the window (a GL ES context).
#if VELOCORE_WITH_WINDOW

#include "app/window.h"
#include "platform/render/gl_lit_programs.h"
#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_shaders.h"
#include "platform/services/user_folder.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// The tests treat these as bit flags, joined with | and taken out with & ~. The build test covers
// only the terms listed here, so a new term has to be added to this table to be tried alone and
// left out.
constexpr unsigned kTerms[] = {GlLitPrograms::kTexture,   GlLitPrograms::kReflection, GlLitPrograms::kShadowFar,
                               GlLitPrograms::kShadowNear, GlLitPrograms::kHighlight, GlLitPrograms::kMacro,
                               GlLitPrograms::kSkyFog};

class LitPrograms : public ::testing::Test {
protected:
    // The window is made first because compiling programs needs its GL context. A default frame
    // state is begun here so that tests can call use() straight away; a test that needs another
    // state calls beginFrame again.
    LitPrograms() {
        app::WindowConfig config;
        config.width = 64;
        config.height = 64;
        config.vsync = false;
        window = std::make_unique<app::Window>(config);
        programs = std::make_unique<GlLitPrograms>(gl::litVertexBody, "lit");
        programs->beginFrame(LitFrameState{});
    }
    ~LitPrograms() override { programs.reset(); } // before the context

    // Declared before programs, as members are destroyed in reverse order and the context must
    // outlive the GL objects made in it.
    std::unique_ptr<app::Window> window;
    std::unique_ptr<GlLitPrograms> programs;
};

} // namespace

// Builds 16 mixes: nothing, everything, the seven terms one at a time, and everything less one of
// the seven. This finds a term whose shader code leans on a declaration that only another term
// brings in.
TEST_F(LitPrograms, EveryTermAloneAndEveryTermLeftOutBuilds) {
    unsigned all = 0;
    for (unsigned t : kTerms) all |= t;
    std::vector<unsigned> mixes = {0u, all};
    for (unsigned t : kTerms) {
        mixes.push_back(t);
        mixes.push_back(all & ~t);
    }
    for (unsigned terms : mixes) {
        // Stays null if use() throws. EXPECT_NO_THROW only records the failure and goes on, so the
        // assertion below stops the test before the pointer is read.
        const GlLitPrograms::DrawUniforms* u = nullptr;
        EXPECT_NO_THROW(u = &programs->use(terms)) << "terms " << terms;
        ASSERT_NE(u, nullptr);
        // GL gives location -1 to a uniform the linked program does not use, so 0 or more means
        // the variant really reads it.
        EXPECT_GE(u->model, 0) << "terms " << terms;
        EXPECT_GE(u->color, 0) << "terms " << terms;
    }
}

// Each uniform is looked up with its term and again with no terms. The first lookup matters:
// without it, a misspelt uniform name would give -1 both times and the check for its absence would
// pass for nothing.
TEST_F(LitPrograms, ALeftOutTermTakesItsUniformsWithIt) {
    EXPECT_GE(programs->use(GlLitPrograms::kTexture).textureScale, 0);
    EXPECT_EQ(programs->use(0).textureScale, -1) << "an untextured variant reads no texture";
    EXPECT_GE(programs->use(GlLitPrograms::kHighlight).roughness, 0);
    EXPECT_EQ(programs->use(0).roughness, -1) << "matte without the highlight or the sky needs no roughness";
}

// Needs no window, since the terms are worked out from plain numbers without GL.
TEST(LitProgramTerms, FollowTheMaterialAndTheQuality) {
    const unsigned rich = GlLitPrograms::kHighlight | GlLitPrograms::kMacro | GlLitPrograms::kSkyFog;
    struct Case {
        float roughness, metallic;
        bool plain;
        unsigned expected;
    };
    // With plain set, a matte surface drops to no terms at all, while a smooth one (0.3) keeps its
    // reflection and highlight and loses only the macro and sky fog terms. Full metal gains the
    // reflection even at roughness 0.9. The last row pins the limit: 0.75 already counts as matte.
    const Case cases[] = {
        {0.9f, 0.0f, false, rich},
        {0.9f, 0.0f, true, 0u},
        {0.3f, 0.0f, true, GlLitPrograms::kReflection | GlLitPrograms::kHighlight},
        {0.3f, 0.0f, false, rich | GlLitPrograms::kReflection},
        {0.9f, 1.0f, false, rich | GlLitPrograms::kReflection},
        {0.75f, 0.0f, true, 0u}, // as rough as matte gets
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlLitPrograms::materialTerms(c.roughness, c.metallic, c.plain), c.expected)
            << "roughness " << c.roughness << " metallic " << c.metallic << " plain " << c.plain;
    }
}

// Fog and the contact shadows are in every variant: a ground patch nearer than where the fog
// starts and farther than the tyres' reach comes out exactly as with neither, while fog that
// reaches it and a tyre standing on it still show.
TEST_F(LitPrograms, FogAndContactShadowsLeaveWhatTheyDoNotReachAsItWas) {
    // A 4 x 4 m patch of flat ground round the origin, seen from straight above (1 m up),
    // x across the picture and z up it.
    const float vertices[] = {
        // position        normal     uv        colour
        -2, 0, -2,  0, 1, 0,  0, 0,  1, 1, 1, 1,
         2, 0, -2,  0, 1, 0,  1, 0,  1, 1, 1, 1,
         2, 0,  2,  0, 1, 0,  1, 1,  1, 1, 1, 1,
        -2, 0,  2,  0, 1, 0,  0, 1,  1, 1, 1, 1,
    };
    const unsigned indices[] = {0, 1, 2, 0, 2, 3};
    GLuint vao = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    // The vertex array remembers this binding, so binding vao in draw() brings the indices back
    // with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // Floats per attribute, in the order of the table's columns. They add up to the 12 floats of a
    // vertex, and the running offsets come out as 0, 3, 6 and 8.
    const int sizes[] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[a]);
    }
    // Filled by columns, as glm stores matrices: clip x is 0.5 * x, clip y is 0.5 * z and depth is
    // 0.1 * y. The corner (2, 0, 2) lands on (1, 1, 0), so the patch fills the picture exactly and
    // a pixel is 4 / 64 = 0.0625 m wide.
    Matrix4 topDown(0.0f);
    topDown[0] = Vector4(0.5f, 0.0f, 0.0f, 0.0f);
    topDown[1] = Vector4(0.0f, 0.0f, 0.1f, 0.0f);
    topDown[2] = Vector4(0.0f, 0.5f, 0.0f, 0.0f);
    topDown[3] = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    // Sets the viewport, culling, depth test and clear colour anew each time, so two pictures can
    // differ only through the frame state and the terms. beginFrame comes before use(), so the
    // program is picked with the new state in place.
    auto draw = [&](const LitFrameState& state, unsigned terms) {
        glViewport(0, 0, 64, 64);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        programs->beginFrame(state);
        const GlLitPrograms::DrawUniforms& u = programs->use(terms);
        const Matrix4 model(1.0f);
        const glm::mat3 normal(1.0f);
        const Vector3 colour(0.5f, 0.45f, 0.4f);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        glUniform3fv(u.color, 1, &colour.x);
        // Variants without the highlight have no roughness uniform, so the location may be -1, and
        // GL silently ignores a write to -1. That lets one routine serve every mix of terms.
        glUniform1f(u.roughness, 0.9f);
        glUniform1f(u.metallic, 0.0f);
        glUniform1f(u.emission, 0.0f);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        std::vector<std::uint8_t> pixels(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    // The green channel of a pixel; glReadPixels puts the bottom row first, so y counts upwards.
    auto at = [](const std::vector<std::uint8_t>& p, int x, int y) { return int(p[(y * 64 + x) * 4 + 1]); };
    LitFrameState plain;
    plain.viewProjection = topDown;
    plain.cameraPosition = Vector3(0.0f, 1.0f, 0.0f); // the patch's corners 3 m away
    plain.fogRange = Vector2(1000.0f, 2000.0f);
    LitFrameState tyreAway = plain;
    // The first tyre stands 4 m beyond the patch's edge at z = 2. The second lies on the patch
    // itself, so a picture equal to the reference also shows that it adds nothing here.
    tyreAway.contacts = {Vector4(0.0f, 0.0f, 6.0f, 0.3f), Vector4(0.5f, 0.0f, 0.0f, 0.3f)};
    LitFrameState fogBeyond = plain;
    // The farthest corner is sqrt(2 * 2 + 2 * 2 + 1 * 1) = 3 m from the camera, so a start of 3.1
    // only just misses the patch.
    fogBeyond.fogRange = Vector2(3.1f, 50.0f);
    LitFrameState tyreOn = plain;
    tyreOn.contacts = {Vector4(0.0f, 0.0f, 0.0f, 0.3f)};
    LitFrameState fogOver = plain;
    fogOver.fogRange = Vector2(0.5f, 3.0f);
    for (const unsigned terms : {0u, GlLitPrograms::kHighlight | GlLitPrograms::kSkyFog}) {
        const auto reference = draw(plain, terms);
        // Without this, pictures that were all black would pass the equality checks below.
        ASSERT_GT(at(reference, 32, 32), 0) << "the patch is drawn";
        EXPECT_EQ(draw(tyreAway, terms), reference) << "tyres 6 m away (the second one's place is not looked at)";
        EXPECT_EQ(draw(fogBeyond, terms), reference) << "fog starting past the farthest corner";
        const auto tyre = draw(tyreOn, terms);
        EXPECT_LT(at(tyre, 32, 32), at(reference, 32, 32)) << "darker right under the tyre";
        EXPECT_EQ(at(tyre, 2, 2), at(reference, 2, 2)) << "a corner, 2.8 m from the tyre";
        const auto fog = draw(fogOver, terms);
        EXPECT_NE(at(fog, 2, 2), at(reference, 2, 2)) << "fog over the far corners";
    }
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
}

// Linked programs are kept in the cache folder and come back from it without a new build;
// a file cut short or changed is not used: the program is built from its sources and the
// file written again.
TEST_F(LitPrograms, ProgramsComeBackFromTheCacheFolderAndABadFileIsBuiltAgain) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // GL ES 3.0 lets a driver offer no binary formats, and then there is nothing to store.
    if (formats <= 0) GTEST_SKIP() << "the driver keeps no program binaries";
    // The process id keeps test runs going on at the same time out of each other's folders. The
    // folder is emptied first, because the file counts below assume it starts with nothing in it.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("velocore-program-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    UserFolder::setCache(root);
    // Returns the location of one uniform as a sign that the program is usable: a program loaded
    // from the file must link and give the same location as the one built from source.
    auto build = [] {
        std::string error;
        const unsigned p = gl::buildProgram(gl::skyVertexShader, gl::skyFragmentShader, error);
        EXPECT_NE(p, 0u) << error;
        GLint linked = GL_FALSE;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        const int location = glGetUniformLocation(p, "uSkyTop");
        glDeleteProgram(p);
        return location;
    };
    auto files = [&] {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(GlProgramCache::folder())) out.push_back(e.path());
        return out;
    };
    const int location = build();
    ASSERT_EQ(files().size(), 1u);
    const std::filesystem::path file = files().front();
    const auto size = std::filesystem::file_size(file);
    // Back from the file: it is read, not written again.
    const auto written = std::filesystem::last_write_time(file) - std::chrono::hours(1);
    // Dated an hour back so that a rewrite shows up as a newer time even where the file system
    // keeps times coarsely.
    std::filesystem::last_write_time(file, written);
    EXPECT_EQ(build(), location);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    const std::pair<const char*, std::function<void()>> spoils[] = {
        {"cut short", [&] { std::filesystem::resize_file(file, size / 2); }},
        {"one byte changed", [&] {
             // Opening for both reading and writing keeps the contents; writing alone would empty
             // the file.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 1));
             // XOR with a value other than zero is sure to change the byte. The length stays the
             // same, so this spoiled file cannot be told by its size. peek() is a read, and a file
             // stream needs a seek between reading and writing.
             const char c = static_cast<char>(f.peek() ^ 0x5a);
             f.seekp(static_cast<std::streamoff>(size - 1));
             f.put(c);
         }},
    };
    for (const auto& [spoil, apply] : spoils) {
        apply();
        // Must follow apply(), since spoiling the file also updates its time. Each round starts
        // from a whole file because the build in the round before wrote it again.
        std::filesystem::last_write_time(file, written);
        EXPECT_EQ(build(), location) << spoil;
        EXPECT_EQ(files().size(), 1u) << spoil;
        EXPECT_EQ(std::filesystem::file_size(file), size) << spoil << ": written again whole";
        EXPECT_NE(std::filesystem::last_write_time(file), written) << spoil << ": written again";
    }
    // The setting outlives this test, so it is cleared before the folder it points to is removed.
    UserFolder::setCache({});
    std::filesystem::remove_all(root);
}

#endif // VELOCORE_WITH_WINDOW
