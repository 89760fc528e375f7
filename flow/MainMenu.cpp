#include "flow/MainMenu.h"

#include "platform/services/ads/ads_sdk.h"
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

// The menu listens to no ads events: the loading video's outcome changes nothing here.
void MainMenu::Start() {
    AdsSdk::initialize(AdsSdk::settings().gameId, AdsSdk::settings().testMode);
    StartCoroutine(AdsSdk::bannerRoutine(bannerPlacement));
}

void MainMenu::Play() {
    ShowTheVid();
    SceneLoading::LoadScene(1);
}

// Built at the moment of the call, so the identifier is always the running game's own.
void MainMenu::RateUS() { Application::OpenURL(ProductSettings::current().rateLink + Application::identifier()); }

void MainMenu::MoreGames() { Application::OpenURL(ProductSettings::current().moreGamesLink); }

void MainMenu::Quit() { Application::Quit(); }

void MainMenu::ShowTheVid() {
    if (AdsSdk::isReady(videoPlacement)) {
        AdsSdk::show(videoPlacement);
    } else {
        Log::info("Rewarded video is not ready at the moment! Please try again later!");
    }
}
