// Interface sounds; see interfaceSound.h.
#include "flow/interfaceSound.h"

#include "platform/ui/button.h"

using namespace platform;

VELOCORE_REGISTER(interfaceSound)
void interfaceSound::reflect(TypeBuilder<interfaceSound>& t) {
    t.field("pressSound", &interfaceSound::pressSound);
    t.field("panelOpenSound", &interfaceSound::panelOpenSound);
    t.field("panelCloseSound", &interfaceSound::panelCloseSound);
    t.field("resultsSound", &interfaceSound::resultsSound);
    t.field("promptSound", &interfaceSound::promptSound);
    t.field("panels", &interfaceSound::panels);
    t.field("results", &interfaceSound::results);
    t.field("prompts", &interfaceSound::prompts);
    t.field("volume", &interfaceSound::volume);
}

namespace {
// An empty reference counts as hidden, and so does an object whose parent is inactive, so hiding a
// parent is heard as its panel closing.
bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
} // namespace

void interfaceSound::Start() {
    AudioSource& s = gameObject().AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.ignorePause = true;
    s.volume = volume;
    source = &s;
    // What shows at the start was not opened by the player: only changes are heard.
    for (const Ref<GameObject>& o : panels) watchedPanels.push_back({o, shown(o)});
    for (const Ref<GameObject>& o : results) watchedResults.push_back({o, shown(o)});
    for (const Ref<GameObject>& o : prompts) watchedPrompts.push_back({o, shown(o)});
    // Clicks counted before this component started are not played.
    clicksHeard = Button::clickCount();
}

void interfaceSound::Update() {
    // Copied every frame, so a change to the field while running takes effect.
    source->volume = volume;
    // Compares counts instead of listening to each button; a count going from 5 to 7 between two
    // frames gives one press sound, not two.
    if (Button::clickCount() != clicksHeard) {
        clicksHeard = Button::clickCount();
        source->PlayOneShot(pressSound);
    }
    for (Watched& w : watchedPanels) {
        const bool now = shown(w.object);
        // Panels sound in both directions, and several changing in one frame each play their own.
        if (now != w.shown) source->PlayOneShot(now ? panelOpenSound : panelCloseSound);
        w.shown = now;
    }
    // Results and prompts sound only when they appear; the list's address picks the clip.
    for (auto* list : {&watchedResults, &watchedPrompts}) {
        for (Watched& w : *list) {
            const bool now = shown(w.object);
            if (now && !w.shown) source->PlayOneShot(list == &watchedResults ? resultsSound : promptSound);
            // Updated on hiding too, otherwise a second appearance would stay silent.
            w.shown = now;
        }
    }
}
