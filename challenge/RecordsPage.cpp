/*
 * Builds the records table as one block of text and shows or hides the panel around it. Opening
 * goes through every level and bike pair, loads the stored record and writes a row where there is
 * a best time, so the text is made anew each time and nothing is kept between openings.
 */
#include "challenge/RecordsPage.h"

#include "challenge/TimeTrial.h"
#include "challenge/TrialRecord.h"
#include "platform/services/settings.h"

#include <cstdio>

using namespace platform;

VELOCORE_REGISTER(RecordsPage)

void RecordsPage::reflect(TypeBuilder<RecordsPage>& t) {
    t.field("page", &RecordsPage::page);
    t.field("table", &RecordsPage::table);
    t.field("levels", &RecordsPage::levels);
    t.field("levelCaptions", &RecordsPage::levelCaptions);
    t.field("bikes", &RecordsPage::bikes);
    t.field("bikeCaptions", &RecordsPage::bikeCaptions);
    t.operation("Open", &RecordsPage::Open);
    t.operation("Close", &RecordsPage::Close);
}

std::string RecordsPage::tableText() const {
    std::string out;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        // Captions pair with levels by index; where the caption list is shorter, the scene name is
        // shown instead.
        const std::string& levelName = l < levelCaptions.size() ? levelCaptions[l] : levels[l];
        for (std::size_t b = 0; b < bikes.size(); ++b) {
            // Only what has been ridden: an empty table row says nothing.
            if (!Settings::HasKey(TrialRecord::key(levels[l], bikes[b]))) continue;
            const TrialRecord r = TrialRecord::load(levels[l], bikes[b]);
            if (!r.bestTime) continue;
            const std::string& bikeName = b < bikeCaptions.size() ? bikeCaptions[b] : bikes[b];
            // The widths below are minimums: a level caption over 16 characters pushes the rest of
            // its row to the right.
            char row[200];
            std::snprintf(row, sizeof row, "%-16s %-11s %9s    wheelie %4.1f s   air %4.1f s   top %3.0f km/h\n",
                          levelName.c_str(), bikeName.c_str(), TimeTrial::formatTime(*r.bestTime).c_str(),
                          r.stunts.wheelieSeconds, r.stunts.airSeconds, r.stunts.topSpeedKmh);
            out += row;
        }
    }
    if (out.empty()) return "No records yet: ride a level's time trial from start to finish.";
    // Drops the last row's newline; the check above ensures there is a character to remove.
    out.pop_back();
    return out;
}

void RecordsPage::Open() {
    if (table) table->text = tableText();
    if (page) page->SetActive(true);
}

void RecordsPage::Close() {
    if (page) page->SetActive(false);
}
