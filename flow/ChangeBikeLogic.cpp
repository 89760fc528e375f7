/*
 * Opens a menu while the player stands in a trigger zone, and carries out the choice passed to it.
 * Staying in the zone shows the prompt and waits for U to be released; leaving hides the prompt
 * and menus again. Two flags choose which canvas opens, and both menu operations end by loading a
 * scene.
 */
#include "flow/ChangeBikeLogic.h"

#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/services/scene_loading.h"
#include "platform/services/settings.h"

using namespace platform;

VELOCORE_REGISTER(ChangeBikeLogic)

void ChangeBikeLogic::reflect(TypeBuilder<ChangeBikeLogic>& t) {
    t.field("theCanvas", &ChangeBikeLogic::theCanvas);
    t.field("lvlCanvas", &ChangeBikeLogic::lvlCanvas);
    t.field("cfObj", &ChangeBikeLogic::cfObj);
    t.field("interactBtn", &ChangeBikeLogic::interactBtn);
    t.field("changeLVL", &ChangeBikeLogic::changeLVL);
    t.field("changeBike", &ChangeBikeLogic::changeBike);
    t.operation("ChangeTheBike", &ChangeBikeLogic::ChangeTheBike);
    t.operation("ChangeScene", &ChangeBikeLogic::ChangeScene);
}

// Runs every physics step; the key release belongs to the frame, so every step of the frame
// in which U went up sees it (opening an open canvas again changes nothing).
void ChangeBikeLogic::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    interactBtn->SetActive(true);
    Log::info("hello i'm the player");
    const bool released = Input::GetKeyUp(KeyCode::U);
    // The two flags are tested separately, so with both set one release opens both canvases.
    if (released && changeBike) {
        Log::info("F Pressed");
        cfObj->SetActive(false);
        theCanvas->SetActive(true);
    }
    if (released && changeLVL) {
        Log::info("F Pressed");
        cfObj->SetActive(false);
        lvlCanvas->SetActive(true);
    }
}

void ChangeBikeLogic::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    interactBtn->SetActive(false);
    // Both canvases close and cfObj comes back whatever the flags say, even if nothing was opened.
    lvlCanvas->SetActive(false);
    theCanvas->SetActive(false);
    cfObj->SetActive(true);
}

void ChangeBikeLogic::ChangeTheBike(std::string bikeType) {
    // Stored before the load, so code in the reloaded scene can already read the choice.
    Settings::SetString("Bike", bikeType);
    SceneLoading::LoadScene(SceneLoading::activeSceneBuildIndex());
}

void ChangeBikeLogic::ChangeScene(int index) { SceneLoading::LoadScene(index); }
