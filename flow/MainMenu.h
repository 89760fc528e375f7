// MainMenu: the operations of the main menu's buttons: start riding, rate the game in
// the store, the maker's other games, quit. Before its first frame it starts the ads SDK
// and the main-menu banner. Play asks for the loading video first and loads the first
// level in the same call, without waiting for the video.
#pragma once

#include "platform/core/core.h"

class MainMenu : public platform::Behaviour {
    VELOCORE_COMPONENT(MainMenu)
public:
    static constexpr const char* bannerPlacement = "MMBanner_Varnolethra";
    static constexpr const char* videoPlacement = "Loading_Vid_Varnolethra";

    void Start() override;
    void Play();
    void RateUS();
    void MoreGames();
    void Quit();
    void ShowTheVid();
};
