// A running engine with the UI module and an input back end whose pointer events the
// test feeds frame by frame, and helpers to build a UI scene from JSON text.
#pragma once

#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/input/input_module.h"
#include "platform/ui/ui_module.h"

#include <memory>
#include <string>
#include <vector>

namespace uitest {

class FedPointers : public platform::InputBackend {
public:
    std::vector<platform::PointerEvent> next;
    void poll(double, platform::RawInputState& state) override {
        state.pointerEvents.insert(state.pointerEvents.end(), next.begin(), next.end());
        next.clear();
    }
};

struct UiWorld {
    explicit UiWorld(int width = 1280, int height = 720) {
        auto backend = std::make_unique<FedPointers>();
        pointers = backend.get();
        platform::installInput(engine, std::move(backend));
        ui = &platform::installUi(engine, width, height);
    }

    // A scene from {"objects": [...]} text, made the running scene.
    platform::Scene& load(const std::string& json) {
        auto scene = platform::SceneLoader::loadText(json, "test.json", "test", -1, VELOCORE_CONTENT_DIR);
        return engine.scenes().setActiveScene(std::move(scene));
    }
    void frame() { engine.runFrame(1.0f / 60.0f); }
    // Sends the events in one frame.
    void send(std::vector<platform::PointerEvent> events) {
        pointers->next = std::move(events);
        frame();
    }
    static platform::PointerEvent down(int id, float x, float y) { return {platform::PointerEvent::Phase::Down, id, {x, y}, true}; }
    static platform::PointerEvent move(int id, float x, float y) { return {platform::PointerEvent::Phase::Move, id, {x, y}, true}; }
    static platform::PointerEvent up(int id, float x, float y) { return {platform::PointerEvent::Phase::Up, id, {x, y}, true}; }

    platform::Engine engine;
    FedPointers* pointers = nullptr;
    platform::UiModule* ui = nullptr;
};

// A RectTransform component as JSON.
inline std::string rect(const std::string& anchor, const std::string& pivot, const std::string& pos,
                        const std::string& size) {
    return R"({"type": "RectTransform", "anchorMin": )" + anchor + R"(, "anchorMax": )" + anchor +
           R"(, "pivot": )" + pivot + R"(, "anchoredPosition": )" + pos + R"(, "sizeDelta": )" + size + "}";
}

} // namespace uitest
