#include "challenge/MedalTimes.h"

using namespace platform;

VELOCORE_REGISTER(MedalTimes)

void MedalTimes::reflect(TypeBuilder<MedalTimes>& t) {
    t.field("bike", &MedalTimes::bike);
    t.field("gold", &MedalTimes::gold);
    t.field("silver", &MedalTimes::silver);
    t.field("bronze", &MedalTimes::bronze);
}

std::string MedalTimes::medalFor(double seconds) const {
    // In the bounds' own precision: a run of exactly the gold time earns gold.
    const float t = static_cast<float>(seconds);
    if (t <= gold) return "gold";
    if (t <= silver) return "silver";
    if (t <= bronze) return "bronze";
    return "";
}
