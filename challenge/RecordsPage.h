// RecordsPage: the page of the player's records, one row per level and bike: best time
// with its medal-free clock reading and the stunt bests. Reached from the main menu and
// the pause panel; it reads the settings store each time it opens.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/text.h"

#include <string>
#include <vector>

class RecordsPage : public platform::Behaviour {
    VELOCORE_COMPONENT(RecordsPage)
public:
    platform::Ref<platform::GameObject> page; // shown by Open, hidden by Close
    platform::Ref<platform::Text> table;      // filled on Open
    std::vector<std::string> levels;          // scene names, in the order shown
    std::vector<std::string> levelCaptions;   // what the player calls them
    std::vector<std::string> bikes;           // stored bike names
    std::vector<std::string> bikeCaptions;

    void Open();
    void Close();
    // The table's text as it stands in the settings store.
    std::string tableText() const;
};
