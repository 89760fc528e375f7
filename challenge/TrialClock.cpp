/*
 * Turns fixed step counts into a run's time and keeps its checkpoints in order. start clears the
 * previous run, passCheckpoint moves passed_ forward and finish closes the run; the last two
 * change nothing unless the clock is Running.
 */
#include "challenge/TrialClock.h"

TrialClock::TrialClock(int checkpoints, double stepSeconds) : checkpoints_(checkpoints), stepSeconds_(stepSeconds) {}

void TrialClock::start(long long step) {
    state_ = State::Running;
    startStep_ = step;
    endStep_ = step;
    passed_ = 0;
    missed_ = 0;
    splits_.clear();
}

TrialClock::Pass TrialClock::passCheckpoint(int index, long long step) {
    if (state_ != State::Running || index < 1 || index > checkpoints_) return Pass::Ignored;
    if (index <= passed_) return Pass::Again;
    // With passed_ at 1, gate 3 sets missed_ to 2 and passed_ to 3; gate 4 is then Counted but
    // adds no split.
    if (index > passed_ + 1) {
        // Skipped one: the run is void from here, but later gates still show where the bike is.
        if (missed_ == 0) missed_ = passed_ + 1;
        passed_ = index;
        return Pass::Missed;
    }
    passed_ = index;
    if (missed_ == 0) splits_.push_back(seconds(step - startStep_));
    return Pass::Counted;
}

std::optional<double> TrialClock::finish(long long step) {
    if (state_ != State::Running) return std::nullopt;
    state_ = State::Finished;
    endStep_ = step;
    // With three checkpoints and passed_ at 2, checkpoint 3 is marked missed and no time is
    // returned.
    if (missed_ == 0 && passed_ < checkpoints_) missed_ = passed_ + 1;
    if (missed_ > 0) return std::nullopt;
    return seconds(endStep_ - startStep_);
}

double TrialClock::elapsed(long long step) const {
    switch (state_) {
    case State::Running: return seconds(step - startStep_);
    case State::Finished: return seconds(endStep_ - startStep_);
    case State::Idle: break;
    }
    return 0.0;
}
