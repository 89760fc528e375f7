/*
 * Turns the clip name in a scene field into a shared clip through AnimationLibrary, with null
 * clearing the field, and sorts load failures into those reported against the scene and those
 * passed on as they came.
 */
#include "platform/anim/clip_field.h"
#include "platform/core/content_reader.h"

#include "platform/anim/animation_library.h"
#include "platform/core/content_error.h"
#include "platform/core/engine.h"

namespace platform {

void FieldCodec<std::shared_ptr<const AnimationClip>>::read(const Json& j, std::shared_ptr<const AnimationClip>& v,
                                                            LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) ctx.fail("expected a clip name (content/clips/NAME.json)");
    Engine* engine = Engine::current();
    // With no current engine, clips come from the reader's default root instead of the scene
    // manager's content folder.
    const std::filesystem::path dir =
        engine ? engine->scenes().contentDir() : ContentReader::defaultRoot();
    const std::string name = j.get<std::string>();
    try {
        v = AnimationLibrary::clip(name, dir);
    } catch (const ContentError& e) {
        // A name with no file is the scene's fault; a bad clip file names itself.
        if (!ContentReader::exists(dir / "clips" / (name + ".json"))) {
            ctx.fail("expected a clip named '" + name + "': " + e.expected());
        }
        throw;
    }
}

} // namespace platform
