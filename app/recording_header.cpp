/*
 * Hashes the running executable and the content folder into hex strings, writes them with the
 * run's scene, bike and size as one line of name=value fields, and parses such a line back.
 * ofThisGame() fills in the game's identity and leaves the run's own fields to the caller, who
 * sets them before format(). On replay, read() gives the recorded header and mismatch() compares
 * it with the current game's. The hash state is a local number passed by reference, so calls share
 * nothing.
 */
#include "app/recording_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#ifndef VELOCORE_VERSION
#define VELOCORE_VERSION "0.0.0"
#endif

namespace {

constexpr std::uint64_t fnvOffset = 1469598103934665603ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

// Each byte is xored in first and multiplied second, with the product wrapping modulo 2^64. All
// state lives in h, so mixing "ab" equals mixing "a" and then "b", which lets mixFile() work in
// chunks.
void mix(std::uint64_t& h, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // Where char is signed, byte 0xFF would widen to -1 and flip all 64 bits; the cast keeps
        // it at 255.
        h ^= static_cast<unsigned char>(data[i]);
        h *= fnvPrime;
    }
}

bool mixFile(std::uint64_t& h, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read comes up short and ends the loop, so gcount() decides how much to mix: a
        // 70000-byte file gives 65536 bytes, then 4464.
        mix(h, buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return true;
}

std::string hex(std::uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

std::string RecordingHeader::hashFolder(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(std::filesystem::relative(it->path(), folder, ec).generic_string());
    }
    // Directory iteration has no specified order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    std::uint64_t h = fnvOffset;
    for (const std::string& f : files) {
        mix(h, f.c_str(), f.size() + 1); // the name with its terminating zero, so names and bytes cannot run together
        mixFile(h, folder / f);
    }
    return hex(h);
}

std::string RecordingHeader::hashFile(const std::filesystem::path& file) {
    std::uint64_t h = fnvOffset;
    return mixFile(h, file) ? hex(h) : "unknown";
}

RecordingHeader RecordingHeader::ofThisGame(const std::filesystem::path& contentDir) {
    RecordingHeader h;
    h.version = VELOCORE_VERSION;
    // The very executable: a recording replays to the bit only on the build that made it.
    h.build = hashFile("/proc/self/exe");
    h.content = hashFolder(contentDir);
    return h;
}

// Values are written unquoted, so each must be non-empty and free of whitespace for read() to
// recover it.
std::string RecordingHeader::format() const {
    return std::string(prefix) + " version=" + version + " build=" + build + " content=" + content + " scene=" + scene +
           " bike=" + bike + " size=" + std::to_string(width) + "x" + std::to_string(height);
}

// Fields may come in any order, unknown names are ignored, and a repeated name keeps its last
// value. A missing size leaves 0x0, while the five strings are required.
std::optional<RecordingHeader> RecordingHeader::read(std::string_view text) {
    const std::string_view line = text.substr(0, text.find('\n'));
    if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::map<std::string, std::string, std::less<>> fields;
    std::size_t at = prefix.size();
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        // The last field has no separator after it; min() turns npos into the line's end, which
        // also ends the loop.
        const std::size_t stop = std::min(line.find_first_of(" \t\r", start), line.size());
        const std::string_view field = line.substr(start, stop - start);
        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos) throw std::runtime_error("recording header field '" + std::string(field) + "' has no value");
        fields[std::string(field.substr(0, eq))] = std::string(field.substr(eq + 1));
        at = stop;
    }
    RecordingHeader h;
    for (auto [name, value] : {std::pair{"version", &h.version}, {"build", &h.build}, {"content", &h.content},
                               {"scene", &h.scene}, {"bike", &h.bike}}) {
        auto it = fields.find(name);
        if (it == fields.end() || it->second.empty()) throw std::runtime_error(std::string("recording header has no ") + name);
        *value = it->second;
    }
    if (auto it = fields.find("size"); it != fields.end()) {
        if (std::sscanf(it->second.c_str(), "%dx%d", &h.width, &h.height) != 2 || h.width <= 0 || h.height <= 0)
            throw std::runtime_error("recording header size '" + it->second + "' is not WxH");
    }
    return h;
}

std::optional<std::string> RecordingHeader::mismatch(const RecordingHeader& game) const {
    if (version != game.version) return "it was made by version " + version + ", this is " + game.version;
    if (build != game.build) return "it was made by another build of the game (" + build + ", this is " + game.build + ")";
    if (content != game.content) return "it was made with other content (hash " + content + ", this game's is " + game.content + ")";
    return std::nullopt;
}
