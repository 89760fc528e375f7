// JSON text to a document with the JSON path of any failure; see json_text.h.
#include "platform/core/json_text.h"
#include "platform/core/json_quick_reader.h"

#include <vector>

namespace platform {
namespace {

// Where the parser is: one entry per open object or array.
struct Level {
    bool array = false;
    std::size_t elements = 0; // finished elements of an array: the index of the next one
    std::string key;          // the key being read in an object, empty between members
};

std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string pointerOf(const std::vector<Level>& levels) {
    std::string path;
    for (const Level& l : levels) {
        if (l.array) path += "/" + std::to_string(l.elements);
        else if (!l.key.empty()) path += "/" + pointerToken(l.key);
    }
    return path;
}

// The library's "[json.exception.parse_error.101] " tag says nothing to a reader of the message.
std::string withoutTag(std::string text) {
    if (const std::size_t tagEnd = text.find("] "); text.starts_with('[') && tagEnd != std::string::npos)
        text.erase(0, tagEnd + 2);
    return text;
}

} // namespace

nlohmann::json parseJsonText(std::string_view text, const std::string& fileLabel) {
    // The quick reader takes what it is sure of; the rest is read plainly with nlohmann
    // (following the path costs about a third more, and only a failure needs it), and a text
    // that fails is read again with the path followed.
    if (std::optional<nlohmann::json> document = readJsonQuickly(text)) return std::move(*document);
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
    }
    using Event = nlohmann::json::parse_event_t;
    std::vector<Level> levels;
    auto finishElement = [&levels] {
        if (levels.empty()) return;
        if (levels.back().array) ++levels.back().elements;
        else levels.back().key.clear();
    };
    auto track = [&](int, Event event, nlohmann::json& parsed) {
        switch (event) {
        case Event::object_start: levels.push_back({false, 0, {}}); break;
        case Event::array_start: levels.push_back({true, 0, {}}); break;
        case Event::key: levels.back().key = parsed.get<std::string>(); break;
        case Event::value: finishElement(); break;
        case Event::object_end:
        case Event::array_end:
            levels.pop_back();
            finishElement();
            break;
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), track);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(fileLabel, pointerOf(levels), "unreadable JSON: " + withoutTag(e.what()));
    }
}

} // namespace platform
