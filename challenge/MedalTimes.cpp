#include "challenge/MedalTimes.h"

using namespace platform;

VELOCORE_REGISTER(MedalTimes)

namespace {
constexpr ValueRange medalSeconds{0.0, 86400.0};
}

void MedalTimes::reflect(TypeBuilder<MedalTimes>& t) {
    t.field("bike", &MedalTimes::bike);
    t.field("gold", &MedalTimes::gold, medalSeconds).unit("s");
    t.field("silver", &MedalTimes::silver, medalSeconds).unit("s");
    t.field("bronze", &MedalTimes::bronze, medalSeconds).unit("s");
}

std::string MedalTimes::medalFor(double seconds) const {
    // In the bounds' own precision: a run of exactly the gold time earns gold.
    const float t = static_cast<float>(seconds);
    if (t <= gold) return "gold";
    if (t <= silver) return "silver";
    if (t <= bronze) return "bronze";
    return "";
}
