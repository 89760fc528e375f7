/*
 * Polls Escape each frame and loads the menu by scene name, not by build index.
 */
#include "flow/toMainMenu.h"

#include "platform/input/input.h"
#include "platform/services/scene_loading.h"

using namespace platform;

VELOCORE_REGISTER(toMainMenu)

void toMainMenu::reflect(TypeBuilder<toMainMenu>&) {}

void toMainMenu::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) SceneLoading::LoadScene("kestra_MainMenu");
}
