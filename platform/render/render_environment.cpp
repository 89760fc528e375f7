// Registration of the RenderEnvironment component; see render_environment.h.
#include "platform/render/render_environment.h"

namespace platform {

// Lists the scene's sky, ambient light and fog settings by name, with metres as the unit of the
// two fog distances. There is no logic here: the collector copies the values into the frame and
// multiplies both ambient colours by ambientIntensity.
VELOCORE_REGISTER(RenderEnvironment)

void RenderEnvironment::reflect(TypeBuilder<RenderEnvironment>& t) {
    t.field("skyTopColor", &RenderEnvironment::skyTopColor);
    t.field("skyHorizonColor", &RenderEnvironment::skyHorizonColor);
    t.field("groundAmbientColor", &RenderEnvironment::groundAmbientColor);
    t.field("skyAmbientColor", &RenderEnvironment::skyAmbientColor);
    t.field("ambientIntensity", &RenderEnvironment::ambientIntensity);
    t.field("fogStart", &RenderEnvironment::fogStart).unit("m");
    t.field("fogEnd", &RenderEnvironment::fogEnd).unit("m");
    t.field("exposure", &RenderEnvironment::exposure);
}

} // namespace platform
