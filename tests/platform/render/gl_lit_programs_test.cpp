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

constexpr unsigned kTerms[] = {GlLitPrograms::kTexture,   GlLitPrograms::kReflection, GlLitPrograms::kFog,
                               GlLitPrograms::kContact,   GlLitPrograms::kShadowFar,  GlLitPrograms::kShadowNear,
                               GlLitPrograms::kHighlight, GlLitPrograms::kMacro,      GlLitPrograms::kSkyFog};

class LitPrograms : public ::testing::Test {
protected:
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

    std::unique_ptr<app::Window> window;
    std::unique_ptr<GlLitPrograms> programs;
};

} // namespace

TEST_F(LitPrograms, EveryTermAloneAndEveryTermLeftOutBuilds) {
    unsigned all = 0;
    for (unsigned t : kTerms) all |= t;
    std::vector<unsigned> mixes = {0u, all, GlLitPrograms::contactTerms(2), GlLitPrograms::contactTerms(6)};
    for (unsigned t : kTerms) {
        mixes.push_back(t);
        mixes.push_back(all & ~t);
    }
    for (unsigned terms : mixes) {
        const GlLitPrograms::DrawUniforms* u = nullptr;
        EXPECT_NO_THROW(u = &programs->use(terms)) << "terms " << terms;
        ASSERT_NE(u, nullptr);
        EXPECT_GE(u->model, 0) << "terms " << terms;
        EXPECT_GE(u->color, 0) << "terms " << terms;
    }
}

TEST_F(LitPrograms, ALeftOutTermTakesItsUniformsWithIt) {
    EXPECT_GE(programs->use(GlLitPrograms::kTexture).textureScale, 0);
    EXPECT_EQ(programs->use(0).textureScale, -1) << "an untextured variant reads no texture";
    EXPECT_GE(programs->use(GlLitPrograms::kHighlight).roughness, 0);
    EXPECT_EQ(programs->use(0).roughness, -1) << "matte without the highlight or the sky needs no roughness";
}

TEST_F(LitPrograms, TermsForADrawFollowItsMaterialAndPlace) {
    LitFrameState state;
    state.cameraPosition = Vector3(0.0f);
    state.fogRange = Vector2(100.0f, 300.0f);
    state.contacts = {Vector4(0.0f, 0.0f, 5.0f, 0.3f)};
    programs->beginFrame(state);
    const unsigned rich = GlLitPrograms::kHighlight | GlLitPrograms::kMacro | GlLitPrograms::kSkyFog;
    struct Case {
        float roughness, metallic;
        Vector3 centre;
        float radius;
        bool plain;
        unsigned expected;
    };
    const Case cases[] = {
        {0.9f, 0.0f, Vector3(0, 0, 5), 1.0f, false, rich | GlLitPrograms::contactTerms(1)},
        {0.9f, 0.0f, Vector3(0, 0, 5), 1.0f, true, GlLitPrograms::contactTerms(1)},
        {0.3f, 0.0f, Vector3(0, 0, 50), 1.0f, true, GlLitPrograms::kReflection | GlLitPrograms::kHighlight},
        {0.9f, 1.0f, Vector3(0, 0, 50), 1.0f, false, rich | GlLitPrograms::kReflection},
        {0.9f, 0.0f, Vector3(0, 0, 95), 10.0f, true, GlLitPrograms::kFog}, // reaches past where the fog starts
        {0.9f, 0.0f, Vector3(0, 0, 9), 1.0f, true, 0u},                    // 4 m from the tyre
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programs->termsFor(c.roughness, c.metallic, c.centre, c.radius, c.plain), c.expected)
            << "roughness " << c.roughness << " metallic " << c.metallic << " at z " << c.centre.z;
    }
}

// Linked programs are kept in the cache folder and come back from it without a new build;
// a file cut short or changed is not used: the program is built from its sources and the
// file written again.
TEST_F(LitPrograms, ProgramsComeBackFromTheCacheFolderAndABadFileIsBuiltAgain) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) GTEST_SKIP() << "the driver keeps no program binaries";
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("velocore-program-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    UserFolder::setCache(root);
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
    std::filesystem::last_write_time(file, written);
    EXPECT_EQ(build(), location);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    const std::pair<const char*, std::function<void()>> spoils[] = {
        {"cut short", [&] { std::filesystem::resize_file(file, size / 2); }},
        {"one byte changed", [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 1));
             const char c = static_cast<char>(f.peek() ^ 0x5a);
             f.seekp(static_cast<std::streamoff>(size - 1));
             f.put(c);
         }},
    };
    for (const auto& [spoil, apply] : spoils) {
        apply();
        std::filesystem::last_write_time(file, written);
        EXPECT_EQ(build(), location) << spoil;
        EXPECT_EQ(files().size(), 1u) << spoil;
        EXPECT_EQ(std::filesystem::file_size(file), size) << spoil << ": written again whole";
        EXPECT_NE(std::filesystem::last_write_time(file), written) << spoil << ": written again";
    }
    UserFolder::setCache({});
    std::filesystem::remove_all(root);
}

#endif // VELOCORE_WITH_WINDOW
