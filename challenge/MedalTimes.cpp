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
    if (seconds <= gold) return "gold";
    if (seconds <= silver) return "silver";
    if (seconds <= bronze) return "bronze";
    return "";
}
