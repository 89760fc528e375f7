/*
 * Runs a timed ride from the first fixed step to the results panel. Start gathers the gates,
 * medals, stored record, bike and ghost; the first FixedUpdate with a bike starts the clock, and
 * while the run lasts the fixed steps feed the pose recording and the stunt meter. Gates call
 * gatePassed, which hands the current step to the clock and then shows a split or ends the run.
 * The finish stores the record first and then, for a new best, the ghost. Update only refreshes
 * the HUD and reads the T key.
 */
#include "challenge/TimeTrial.h"

#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "challenge/Ghost.h"
#include "challenge/GhostFile.h"
#include "challenge/MedalTimes.h"
#include "challenge/TrialGate.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/scene_loading.h"
#include "platform/services/settings.h"
#include "platform/services/user_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace platform;

VELOCORE_REGISTER(TimeTrial)

void TimeTrial::reflect(TypeBuilder<TimeTrial>& t) {
    t.field("hudTime", &TimeTrial::hudTime);
    t.field("hudSplit", &TimeTrial::hudSplit);
    t.field("hudBest", &TimeTrial::hudBest);
    t.field("results", &TimeTrial::results);
    t.field("resultTime", &TimeTrial::resultTime);
    t.field("resultMedal", &TimeTrial::resultMedal);
    t.field("resultBest", &TimeTrial::resultBest);
    t.field("resultStunts", &TimeTrial::resultStunts);
    t.field("ghostLabel", &TimeTrial::ghostLabel);
    t.field("splitSeconds", &TimeTrial::splitSeconds, ValueRange{0.0, 60.0}).unit("s");
    t.field("ghostOpacity", &TimeTrial::ghostOpacity, ValueRange{0.0, 1.0});
    t.field("ghostMaxSeconds", &TimeTrial::ghostMaxSeconds, ValueRange{0.0, 3600.0, true}).unit("s");
    t.operation("Retry", &TimeTrial::Retry);
    t.operation("Continue", &TimeTrial::Continue);
    t.operation("ToggleGhost", &TimeTrial::ToggleGhost);
}

namespace {

std::string seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", s);
    return buffer;
}

// The sign is printed for losses as well as gains: 0.8 gives "+0.80", so a split behind the best
// reads as plus.
std::string signedSeconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%+.2f", s);
    return buffer;
}

// The bike GameManager made: the stored choice, the sport bike for anything else.
std::string bikeInPlay() {
    const std::string s = Settings::GetString("Bike");
    return s == "Motocross" || s == "ChopBike" ? s : "SportBike";
}

std::string upper(std::string s) {
    // toupper needs a value that fits an unsigned char, so a negative char is converted first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// HUD and panel texts are optional: an unset reference is skipped, so callers need no check of
// their own.
void setText(Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}

} // namespace

std::string TimeTrial::formatTime(double s) {
    const long long hundredths = std::llround(std::max(s, 0.0) * 100.0);
    // M:SS.hh, put together by hand: the clock shows a new time every step, and a formatted
    // print was most of its cost.
    std::string text = std::to_string(hundredths / 6000);
    // Works for 0 to 99 only; the remainders passed below keep to that range.
    const auto twoDigits = [&text](long long v) {
        text += static_cast<char>('0' + v / 10);
        text += static_cast<char>('0' + v % 10);
    };
    text += ':';
    twoDigits(hundredths / 100 % 60);
    text += '.';
    twoDigits(hundredths % 100);
    return text;
}

// The level and bike names come first because the medals, the record and the ghost are all looked
// up by them. The clock is only set up here and stays Idle; FixedUpdate starts it.
void TimeTrial::Start() {
    Scene& scene = *gameObject().scene();
    level_ = scene.name();
    bikeName_ = bikeInPlay();
    // The highest checkpoint index is taken, not the number of gates, so two gates sharing an
    // index stand for one checkpoint.
    int checkpoints = 0;
    for (const auto& o : scene.objects()) {
        if (!o) continue;
        for (TrialGate* gate : o->GetComponents<TrialGate>()) {
            if (!gate->isFinish()) checkpoints = std::max(checkpoints, gate->index);
        }
    }
    clock_ = TrialClock(checkpoints, Time::fixedDeltaTime());
    // Without a child for this bike medals_ stays null, and finish then reports no medal.
    for (Transform* child : transform().children()) {
        if (const MedalTimes* m = child->gameObject().GetComponent<MedalTimes>(); m && m->bike == bikeName_) medals_ = m;
    }
    record_ = TrialRecord::load(level_, bikeName_);
    if (pro_bike5* bike = scene.FindObjectOfType<pro_bike5>()) bike_ = bike;
    if (GameObject* hub = scene.Find("gameScenario")) hub_ = hub->GetComponent<controlHub>();
    if (results) results->SetActive(false);
    setText(hudSplit, "");
    setText(hudBest, record_.bestTime ? "BEST " + formatTime(*record_.bestTime) : "BEST  -:--.--");
    // loadGhost reads the bike's transform, so it must not run before bike_ is found.
    if (bike_) loadGhost();
    refreshGhostLabel();
}

// FixedUpdate has already raised step_ when this is called, so the run is dated one step back.
// runSteps() is then 1 on the run's first step, the same as the number of samples once that step's
// pose is captured; saveGhost relies on the two matching.
void TimeTrial::startRun() {
    clock_.start(step_ - 1);
    runStart_ = step_ - 1;
    stunts_.reset();
    // A new recording replaces the old one, so poses from an abandoned run never reach the ghost
    // file. The paths stored here must be in the order of bikeTree(), which capture is given.
    recording_ = GhostTrack(GhostTrack::pathsOf(bike_->transform()), Time::fixedDeltaTime());
    splitStays_ = false;
    splitShownAt_ = -1.0e9;
    setText(hudSplit, "");
    if (results) results->SetActive(false);
}

void TimeTrial::FixedUpdate() {
    ++step_;
    if (!bike_) return;
    // Held down, a full restart keeps the bike at the start: the run begins when it is let go.
    const bool fullRestart = hub_ && hub_->restartBike && hub_->fullRestartBike;
    if (clock_.state() == TrialClock::State::Idle || fullRestart) {
        if (fullRestart && clock_.state() != TrialClock::State::Idle && runSteps() > 1) Log::info("time trial: new run");
        startRun();
    }
    // After the finish step_ goes on counting, but neither poses nor stunts are added.
    if (!clock_.running()) return;
    // The pose and contacts the last physics step left: sample n is the bike n steps into the run.
    // A run ridden on past the longest ghost keeps its time but leaves no ghost.
    if (recordedSeconds() < ghostKeepSeconds()) recording_.capture(bikeTree());
    const pro_bike5& b = *bike_;
    stunts_.step(Time::fixedDeltaTime(), b.coll_frontWheel->isGrounded(), b.coll_rearWheel->isGrounded(),
                 bike_->transform().position(), pro_bike5::bikeSpeed, b.crashed);
}

// The bike's tree is walked again only when the bike or any object's parent changed.
const std::vector<Transform*>& TimeTrial::bikeTree() {
    Transform& root = bike_->transform();
    // Covers another bike, a changed hierarchy and the first call, when tree_ is still empty. The
    // kept pointers are only reused while all three tests pass.
    if (&root != treeRoot_ || Transform::hierarchyChanges() != treeStamp_ || tree_.empty()) {
        tree_ = GhostTrack::treeOf(root);
        treeRoot_ = &root;
        treeStamp_ = Transform::hierarchyChanges();
    }
    return tree_;
}

double TimeTrial::recordedSeconds() const { return static_cast<double>(recording_.samples()) * Time::fixedDeltaTime(); }

// Only a run faster than the best leaves its ghost, so a run's poses past the best time (and a
// second to spare) would never be kept: a long ride does not hold ten minutes of poses.
double TimeTrial::ghostKeepSeconds() const {
    // With a best of 62.5 s and a limit of 600 s, poses are kept for 63.5 s; without a best, for
    // the full 600 s.
    const double longest = ghostMaxSeconds;
    return record_.bestTime ? std::min(longest, *record_.bestTime + 1.0) : longest;
}

void TimeTrial::gatePassed(const TrialGate& gate) {
    if (gate.isFinish()) {
        finish();
        return;
    }
    // The clock decides what the pass means; repeated gates and gates reached outside a run come
    // back as Again or Ignored and leave the HUD as it is.
    const TrialClock::Pass pass = clock_.passCheckpoint(gate.index, step_);
    if (pass == TrialClock::Pass::Missed) {
        Log::info("time trial: checkpoint " + std::to_string(clock_.missed()) + " missed; this run's time will not count");
        // missed() names the first checkpoint skipped, so skipping another one later shows the
        // same number again.
        showSplit("CHECKPOINT " + std::to_string(clock_.missed()) + " MISSED");
        splitStays_ = true;
        return;
    }
    // In a voided run a gate can still be Counted, but the clock adds no split for it, so
    // splits().back() below would not belong to this gate.
    if (pass != TrialClock::Pass::Counted || clock_.voided()) return;
    const int n = clock_.passed();
    const double split = clock_.splits().back();
    std::string against = "no best yet";
    std::string hud = "CP " + std::to_string(n) + "  " + formatTime(split);
    // The stored best may hold fewer splits than this run has passed; the comparison is then left
    // out. Checkpoint n is at index n - 1: a split of 31.20 s against 32.00 s shows "-0.80", ahead
    // of the best.
    if (record_.bestTime && static_cast<std::size_t>(n) <= record_.bestSplits.size()) {
        const double delta = split - record_.bestSplits[static_cast<std::size_t>(n) - 1];
        against = signedSeconds(delta) + " s against the best";
        hud += "  " + signedSeconds(delta);
    }
    Log::info("time trial: checkpoint " + std::to_string(n) + " of " + std::to_string(clock_.checkpoints()) +
              " at " + seconds(split) + " s (" + against + ")");
    showSplit(hud);
}

void TimeTrial::finish() {
    // Touching the finish again after the run has ended changes neither the record nor the panel.
    if (!clock_.running()) return;
    const std::optional<double> time = clock_.finish(step_);
    if (results) results->SetActive(true);
    if (!time) {
        Log::info("time trial: finish without checkpoint " + std::to_string(clock_.missed()) + ": no time");
        setText(resultTime, "NO TIME");
        setText(resultMedal, "CHECKPOINT " + std::to_string(clock_.missed()) + " MISSED");
        setText(resultBest, record_.bestTime ? "BEST " + formatTime(*record_.bestTime) : "");
        setText(resultStunts, "");
        return;
    }
    // Copied before addRun, which may replace the best time; the log and the panel need the
    // earlier value. Both read it whenever addRun returns false, so it must be set in that case.
    const std::optional<double> oldBest = record_.bestTime;
    const bool newBest = record_.addRun(*time, clock_.splits(), stunts_.bests());
    record_.save(level_, bikeName_);
    const std::string medal = medals_ ? medals_->medalFor(*time) : "";
    Log::info("time trial: finish in " + seconds(*time) + " s (" + (medal.empty() ? "no medal" : medal) +
              (newBest ? ", new best" : ", best " + seconds(*oldBest) + " s") + ")");
    // Must happen in the finishing step: recording has stopped but runSteps() keeps growing, so a
    // later call would find too few samples and write nothing.
    if (newBest) saveGhost();

    setText(resultTime, formatTime(*time));
    setText(resultMedal, medal.empty() ? "NO MEDAL" : upper(medal));
    setText(resultBest, newBest ? "NEW BEST!" : "BEST " + formatTime(*oldBest));
    const StuntBests& s = stunts_.bests();
    char line[160];
    std::snprintf(line, sizeof line, "WHEELIE %.1f s  %.0f m     AIR %.1f s  %.0f m     TOP %.0f km/h", s.wheelieSeconds,
                  s.wheelieMetres, s.airSeconds, s.airMetres, s.topSpeedKmh);
    setText(resultStunts, line);
    setText(hudBest, "BEST " + formatTime(*record_.bestTime));
}

void TimeTrial::Update() {
    if (Input::GetKeyDown(KeyCode::T)) {
        Retry();
        return;
    }
    const double elapsed = clock_.elapsed(step_);
    // The time is formatted only when the step count has moved it, not on every frame. Comparing
    // the text as well restores the clock if something else has written to hudTime.
    if (hudTime && (elapsed != shownElapsed_ || hudTime->text != shownTime_)) {
        shownTime_ = formatTime(elapsed);
        shownElapsed_ = elapsed;
        hudTime->text = shownTime_;
    }
    // Splits time out in game time, while the missed checkpoint message is held by splitStays_
    // until startRun clears it.
    if (!splitStays_ && hudSplit && !hudSplit->text.empty() && Time::timeAsDouble() - splitShownAt_ > splitSeconds)
        hudSplit->text.clear();
}

void TimeTrial::showSplit(std::string text) {
    setText(hudSplit, text);
    splitShownAt_ = Time::timeAsDouble();
}

void TimeTrial::Retry() { SceneLoading::LoadScene(SceneLoading::activeSceneBuildIndex()); }

void TimeTrial::Continue() {
    if (results) results->SetActive(false);
}

void TimeTrial::ToggleGhost() {
    // Any value but "off" counts as on, including a setting that was never stored.
    const bool on = Settings::GetString("Ghost") != "off";
    Settings::SetString("Ghost", on ? "off" : "on");
    // ghost_ is unset when no ghost was loaded; the choice is still stored and applies to the next
    // one.
    if (ghost_) ghost_->gameObject().SetActive(!on);
    refreshGhostLabel();
}

void TimeTrial::refreshGhostLabel() {
    setText(ghostLabel, Settings::GetString("Ghost") == "off" ? "GHOST: OFF" : "GHOST: ON");
}

// Ghosts live beside the records: only when the settings are kept on disk (a test or tool with
// settings in memory leaves the player's folder alone).
std::filesystem::path TimeTrial::ghostFile() const {
    if (Settings::directory().empty()) return {};
    return GhostFile::pathFor(UserFolder::data(), level_, bikeName_);
}

// Every failure ends in riding without a ghost. A missing file is normal and passes silently; one
// that is unreadable, does not decode or does not fit the bike is logged with its reason.
void TimeTrial::loadGhost() {
    const std::filesystem::path file = ghostFile();
    if (file.empty()) return;
    std::error_code ec;
    // With the error code overload a failed lookup does not throw and is treated as no file.
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    std::optional<GhostTrack> track;
    if (const std::optional<std::string> bytes = GhostFile::read(file)) {
        track = GhostFile::decode(*bytes, level_, bikeName_, Time::fixedDeltaTime(), error);
    } else {
        error = "cannot be read";
    }
    // Poses are stored by position in the tree, so the path lists must agree in both content and
    // order, or parts would receive each other's poses.
    if (track && track->paths() != GhostTrack::pathsOf(bike_->transform())) {
        error = "was recorded from a bike built differently";
        track.reset();
    }
    if (!track) {
        Log::warning("ghost: " + file.string() + ": " + error + "; riding without a ghost");
        return;
    }
    GameObject& root = gameObject().scene()->CreateObject("Ghost");
    Ghost& ghost = Ghost::build(root, bike_->transform(), std::move(*track), ghostOpacity);
    ghost.trial = this;
    ghost_ = &ghost;
    // The ghost is built even when switched off, so ToggleGhost can bring it in during the ride.
    if (Settings::GetString("Ghost") == "off") root.SetActive(false);
}

void TimeTrial::saveGhost() {
    const std::filesystem::path file = ghostFile();
    // A ghost that stops short of the finish would stand still in the next run's way.
    if (file.empty() || recording_.samples() == 0 || static_cast<long long>(recording_.samples()) < runSteps()) return;
    if (!GhostFile::write(file, GhostFile::encode(recording_, level_, bikeName_)))
        Log::warning("ghost: cannot write " + file.string());
}
