// TimeTrial: a level's time trial. A run starts with the level (the bike stands at the
// start gate), again at once on a full restart, and its clock counts fixed steps; a
// restart in place keeps it running. The level's TrialGates report checkpoints, which must
// be passed in order, and the finish. The HUD shows the running time, each checkpoint's
// split against the best and the best time; at the finish the results panel shows the
// time, the medal (the MedalTimes child for the bike in play), the new-best marker and the
// stunts of the run. Bests go to the settings store per level and bike; the best run's
// poses go to a ghost file in the user folder, and the next run races that ghost.
#pragma once

#include "challenge/GhostTrack.h"
#include "challenge/StuntMeter.h"
#include "challenge/TrialClock.h"
#include "challenge/TrialRecord.h"
#include "platform/core/core.h"
#include "platform/ui/text.h"

#include <filesystem>
#include <string>

class MedalTimes;
class TrialGate;
class pro_bike5;
class controlHub;
class Ghost;

class TimeTrial : public platform::Behaviour {
    VELOCORE_COMPONENT(TimeTrial)
public:
    platform::Ref<platform::Text> hudTime;  // the running time
    platform::Ref<platform::Text> hudSplit; // the last checkpoint's split, or the one missed
    platform::Ref<platform::Text> hudBest;  // the best time of this level and bike
    platform::Ref<platform::GameObject> results; // the results panel, shown at the finish
    platform::Ref<platform::Text> resultTime;
    platform::Ref<platform::Text> resultMedal;
    platform::Ref<platform::Text> resultBest;
    platform::Ref<platform::Text> resultStunts;
    platform::Ref<platform::Text> ghostLabel; // caption of the pause panel's ghost switch
    float splitSeconds = 3.0f;  // how long a split stays on the HUD, seconds of game time
    float ghostOpacity = 0.35f; // 0 invisible .. 1 solid
    float ghostMaxSeconds = 600.0f; // a run keeps its poses this long at most (memory), seconds

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // A gate's trigger saw the player's bike.
    void gatePassed(const TrialGate& gate);

    // Operations for the results panel, the pause panel and the keys.
    void Retry();       // a new run: the level again from its start (also the T key)
    void Continue();    // closes the results panel and rides on
    void ToggleGhost(); // the ghost on or off, kept as the setting "Ghost"

    const TrialClock& clock() const { return clock_; }
    bool running() const { return clock_.running(); }
    // Fixed steps since this run started (it keeps counting after the finish).
    long long runSteps() const { return step_ - runStart_; }
    // Game seconds of this run's poses held for its ghost.
    double recordedSeconds() const;
    const StuntMeter& stunts() const { return stunts_; }
    const std::string& level() const { return level_; }
    const std::string& bike() const { return bikeName_; }

    // m:ss.cc
    static std::string formatTime(double seconds);

private:
    void startRun();
    void finish();
    std::filesystem::path ghostFile() const;
    void loadGhost();
    void saveGhost();
    double ghostKeepSeconds() const;
    void showSplit(std::string text);
    void refreshGhostLabel();
    const std::vector<platform::Transform*>& bikeTree();

    TrialClock clock_;
    StuntMeter stunts_;
    TrialRecord record_;
    GhostTrack recording_;
    std::vector<platform::Transform*> tree_; // the bike's tree as treeOf gives it, kept
    const platform::Transform* treeRoot_ = nullptr;
    std::uint64_t treeStamp_ = 0; // Transform::hierarchyChanges() when tree_ was walked
    const MedalTimes* medals_ = nullptr;
    std::string level_, bikeName_;
    long long step_ = 0;
    long long runStart_ = 0;
    double splitShownAt_ = -1.0e9;
    // The running time as last written to hudTime: it moves only with the fixed steps.
    double shownElapsed_ = -1.0;
    std::string shownTime_;
    bool splitStays_ = false; // a missed checkpoint stays on the HUD for the rest of the run
    platform::Ref<pro_bike5> bike_;
    platform::Ref<controlHub> hub_;
    platform::Ref<Ghost> ghost_;
};
