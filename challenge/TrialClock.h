// TrialClock: the run clock of a time trial and the order of its checkpoints, counted in
// fixed physics steps so a run's time is exact and repeatable. TimeTrial owns one and
// tells it when a run starts and which gate the bike passed; it knows nothing of scenes.
#pragma once

#include <optional>
#include <vector>

class TrialClock {
public:
    enum class State { Idle, Running, Finished };
    // What passing a checkpoint meant.
    enum class Pass { Counted, Again, Missed, Ignored };

    // `stepSeconds`: the fixed step the counts are in.
    explicit TrialClock(int checkpoints = 0, double stepSeconds = 0.02);

    void setCheckpoints(int count) { checkpoints_ = count; }
    int checkpoints() const { return checkpoints_; }

    // A new run from this step on: earlier passes and splits are forgotten.
    void start(long long step);
    // Checkpoint `index` (1-based) reached at `step`. Checkpoints count in order only: passing
    // a later one first voids the run (missed() names the first one skipped).
    Pass passCheckpoint(int index, long long step);
    // The finish reached at `step`: the run's time when every checkpoint was passed in order,
    // nothing when one was missed (the run still ends). Nothing at all when no run was going.
    std::optional<double> finish(long long step);

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    bool voided() const { return missed_ > 0; }
    // The first checkpoint skipped, 0 when none.
    int missed() const { return missed_; }
    // Checkpoints passed so far in this run (in order).
    int passed() const { return passed_; }
    // Seconds since the start: at `step` while running, the final time once finished, 0 idle.
    double elapsed(long long step) const;
    // Run time at each counted checkpoint, seconds.
    const std::vector<double>& splits() const { return splits_; }

private:
    double seconds(long long steps) const { return static_cast<double>(steps) * stepSeconds_; }

    int checkpoints_;
    double stepSeconds_;
    State state_ = State::Idle;
    long long startStep_ = 0;
    long long endStep_ = 0;
    int passed_ = 0;
    int missed_ = 0;
    std::vector<double> splits_;
};
