// MainMenu: the operations of the main menu's buttons: start riding, rate the game in
// the store, the maker's other games, quit. Play asks for the loading video first and
// loads the first level in the same call, without waiting for the video.
#pragma once

#include "platform/core/core.h"

class MainMenu : public platform::Behaviour {
    VELOCORE_COMPONENT(MainMenu)
public:
    void Play();
    void RateUS();
    void MoreGames();
    void Quit();
    void ShowTheVid();
};
