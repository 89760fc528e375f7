/*
 * The pause panel's buttons reach these operations by their registered names, and each passes
 * straight to a platform service, so the component holds no state.
 */
#include "flow/PauseM.h"

#include "platform/services/application.h"
#include "platform/services/quality_settings.h"
#include "platform/services/scene_loading.h"

using namespace platform;

VELOCORE_REGISTER(PauseM)

void PauseM::reflect(TypeBuilder<PauseM>& t) {
    t.operation("Pause", &PauseM::Pause);
    t.operation("UnPause", &PauseM::UnPause);
    t.operation("RestartScene", &PauseM::RestartScene);
    t.operation("ChangeGraph", &PauseM::ChangeGraph);
    t.operation("QuitGame", &PauseM::QuitGame);
}

void PauseM::Pause() { Time::setTimeScale(0.0f); }
// Sets exactly 1, not the scale in force before Pause, so a level running at another speed resumes
// at normal speed.
void PauseM::UnPause() { Time::setTimeScale(1.0f); }
void PauseM::RestartScene() { SceneLoading::LoadScene(SceneLoading::activeSceneBuildIndex()); }
// The renderer rebuilds its multisampled targets and shadow map before the next frame.
void PauseM::ChangeGraph(int index) { QualitySettings::SetQualityLevel(index); }
void PauseM::QuitGame() { Application::Quit(); }
