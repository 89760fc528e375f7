// Registration of the Light component; see light.h.
#include "platform/render/light.h"

namespace platform {

VELOCORE_REGISTER(Light)

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("shadows", &Light::shadows);
}

} // namespace platform
