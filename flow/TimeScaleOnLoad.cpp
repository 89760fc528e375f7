/*
 * Awake overwrites the global time scale, whatever value the previous scene left there.
 */
#include "flow/TimeScaleOnLoad.h"

using namespace platform;

VELOCORE_REGISTER(TimeScaleOnLoad)

void TimeScaleOnLoad::reflect(TypeBuilder<TimeScaleOnLoad>& t) { t.field("timeScale", &TimeScaleOnLoad::timeScale); }

void TimeScaleOnLoad::Awake() { Time::setTimeScale(timeScale); }
