#include "flow/MainMenu.h"

#include "platform/services/application.h"
#include "platform/services/product_settings.h"
#include "platform/services/scene_loading.h"

using namespace platform;

VELOCORE_REGISTER(MainMenu)

void MainMenu::reflect(TypeBuilder<MainMenu>& t) {
    t.operation("Play", &MainMenu::Play);
    t.operation("RateUS", &MainMenu::RateUS);
    t.operation("MoreGames", &MainMenu::MoreGames);
    t.operation("Quit", &MainMenu::Quit);
    t.operation("ShowTheVid", &MainMenu::ShowTheVid);
}

void MainMenu::Play() {
    ShowTheVid();
    SceneLoading::LoadScene(1);
}

// Built at the moment of the call, so the identifier is always the running game's own.
void MainMenu::RateUS() { Application::OpenURL(ProductSettings::current().rateLink + Application::identifier()); }

void MainMenu::MoreGames() { Application::OpenURL(ProductSettings::current().moreGamesLink); }

void MainMenu::Quit() { Application::Quit(); }

// No ads service is wired into the game yet, so the loading video is never ready: this is
// the line the menu writes whenever the service has nothing to show.
void MainMenu::ShowTheVid() { Log::info("Rewarded video is not ready at the moment! Please try again later!"); }
