/*
 * Turns a recorded track into one byte string and back, and moves such strings to and from disk.
 * The encoder writes length-prefixed fields, then one deflated block of sample differences, then
 * the checksum; the decoder reads the same fields in the same order, so a change to one side needs
 * the matching change to the other and a new version number. Differences build on each other, so
 * samples can only be restored from the first onward. The disk functions know nothing of the
 * format and leave checking to the decoder.
 */
#include "challenge/GhostFile.h"

#include "platform/services/packed_bytes.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

using platform::PackedBytes;

namespace {

// Little-endian fields, whatever the machine.
void putU32(std::string& out, std::uint32_t v) {
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xffu);
}
// The bit pattern is stored, not a rounded value, so a float comes back exactly equal.
void putF32(std::string& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putU32(out, bits);
}
// A byte count, then the bytes with no terminator.
void putText(std::string& out, std::string_view text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// A cursor over borrowed bytes, which must outlive it. Each read checks the remaining length
// before taking anything, so the cursor never passes the end and the subtraction of it from the
// size cannot wrap below zero.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}
    bool u32(std::uint32_t& v) {
        if (bytes.size() - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 4;
        return true;
    }
    bool f32(float& v) {
        std::uint32_t bits;
        if (!u32(bits)) return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    // The length is tested against the limit and the bytes left before the copy. On a refusal the
    // cursor may already stand behind the length field, so reading should not go on.
    bool text(std::string& v, std::size_t limit = 4096) {
        std::uint32_t size;
        if (!u32(size) || size > limit || bytes.size() - at < size) return false;
        v.assign(bytes.substr(at, size));
        at += size;
        return true;
    }
    // Hands out a view into the same bytes, without a copy.
    bool raw(std::string_view& v, std::size_t size) {
        if (bytes.size() - at < size) return false;
        v = bytes.substr(at, size);
        at += size;
        return true;
    }
    std::size_t offset() const { return at; }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

} // namespace

std::string GhostFile::encode(const GhostTrack& track, std::string_view level, std::string_view bike) {
    std::string out(magic);
    putU32(out, version);
    putText(out, level);
    putText(out, bike);
    putF32(out, track.stepSeconds());
    putU32(out, static_cast<std::uint32_t>(track.paths().size()));
    for (const std::string& p : track.paths()) putText(out, p);
    putU32(out, static_cast<std::uint32_t>(track.samples()));

    // Each sample as its difference from the one before: the bike's parts barely move
    // between steps, so most values are 0 and pack small.
    std::string samples;
    const std::size_t perSample = track.paths().size() * GhostTrack::valuesPerPose;
    // Zero has an all-zero bit pattern, so the first sample's XOR stores its position unchanged.
    platform::Vector3 lastRoot(0.0f);
    for (std::size_t s = 0; s < track.samples(); ++s) {
        const platform::Vector3 root = track.rootPosition(s);
        for (int k = 0; k < 3; ++k) {
            std::uint32_t now, before;
            std::memcpy(&now, &root[k], 4);
            std::memcpy(&before, &lastRoot[k], 4);
            // XOR of the bits, unlike a float subtraction, is undone without rounding error; an
            // unmoved coordinate gives four zero bytes.
            putU32(samples, now ^ before);
        }
        lastRoot = root;
        const std::int16_t* pose = track.pose(s);
        const std::int16_t* last = s == 0 ? nullptr : track.pose(s - 1);
        for (std::size_t i = 0; i < perSample; ++i) {
            const std::uint16_t now = static_cast<std::uint16_t>(pose[i]);
            const std::uint16_t before = last ? static_cast<std::uint16_t>(last[i]) : 0;
            // Wraps modulo 65536, so even the widest jump fits: from 100 to 98 stores 65534, and
            // the decoder's 100 + 65534 wraps back to 98.
            const std::uint16_t d = static_cast<std::uint16_t>(now - before);
            samples += static_cast<char>(d & 0xff);
            samples += static_cast<char>(d >> 8);
        }
    }
    const std::string packed = PackedBytes::deflate(samples);
    putU32(out, static_cast<std::uint32_t>(samples.size()));
    putU32(out, static_cast<std::uint32_t>(packed.size()));
    out += packed;
    // The checksum is computed before its own four bytes are appended.
    putU32(out, PackedBytes::crc32(out));
    return out;
}

std::optional<GhostTrack> GhostFile::decode(std::string_view bytes, std::string_view level, std::string_view bike,
                                            float stepSeconds, std::string& error) {
    // Room for the magic, the version and the checksum, so the reads of these below cannot run
    // short.
    if (bytes.size() < magic.size() + 8 || bytes.substr(0, magic.size()) != magic) {
        error = "not a ghost file";
        return std::nullopt;
    }
    // Leaves the checksum out of the reader's range, so a bad length cannot take it for data.
    Reader r(bytes.substr(0, bytes.size() - 4));
    Reader tail(bytes.substr(bytes.size() - 4));
    std::uint32_t crc = 0;
    tail.u32(crc);
    std::string_view skip;
    r.raw(skip, magic.size());
    std::uint32_t fileVersion = 0;
    r.u32(fileVersion);
    // Checked ahead of the checksum, so a file of another version is reported as such.
    if (fileVersion != version) {
        error = "ghost file version " + std::to_string(fileVersion) + ", this game reads " + std::to_string(version);
        return std::nullopt;
    }
    if (PackedBytes::crc32(bytes.substr(0, bytes.size() - 4)) != crc) {
        error = "ghost file checksum does not match";
        return std::nullopt;
    }
    std::string fileLevel, fileBike;
    float fileStep = 0.0f;
    std::uint32_t pathCount = 0, sampleCount = 0, rawSize = 0, packedSize = 0;
    if (!r.text(fileLevel) || !r.text(fileBike) || !r.f32(fileStep) || !r.u32(pathCount) || pathCount == 0 ||
        pathCount > 10000) {
        error = "ghost file header is cut short or malformed";
        return std::nullopt;
    }
    // Exact comparison of the step works because its bits were stored.
    if (fileLevel != level || fileBike != bike || fileStep != stepSeconds) {
        error = "ghost file is of " + fileLevel + " with " + fileBike + ", not of " + std::string(level) + " with " +
                std::string(bike) + " at this step";
        return std::nullopt;
    }
    std::vector<std::string> paths(pathCount);
    for (std::string& p : paths) {
        if (!r.text(p)) {
            error = "ghost file header is cut short or malformed";
            return std::nullopt;
        }
    }
    std::string_view packed;
    if (!r.u32(sampleCount) || !r.u32(rawSize) || !r.u32(packedSize) || !r.raw(packed, packedSize)) {
        error = "ghost file is cut short";
        return std::nullopt;
    }
    const std::size_t perSample = std::size_t{pathCount} * GhostTrack::valuesPerPose;
    const std::size_t sampleBytes = 12 + perSample * 2;
    // In 64 bits the product cannot overflow with at most 10000 paths. With 70 values a sample
    // takes 12 + 140 = 152 bytes, so 100 samples must declare 15200. Size and cap are tested
    // before unpacking.
    if (std::uint64_t{sampleCount} * sampleBytes != rawSize || rawSize > maxSampleBytes) {
        error = "ghost file sample count does not match its data";
        return std::nullopt;
    }
    const std::optional<std::string> samples = PackedBytes::inflate(packed, rawSize);
    if (!samples) {
        error = "ghost file data does not unpack";
        return std::nullopt;
    }
    GhostTrack track(std::move(paths), fileStep);
    // Starts at zero, matching the encoder's zero predecessor for the first sample.
    std::vector<std::int16_t> pose(perSample); // the sample before, then this one
    Reader s(*samples);
    platform::Vector3 root(0.0f);
    for (std::size_t i = 0; i < sampleCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            std::uint32_t d = 0, before;
            s.u32(d);
            std::memcpy(&before, &root[k], 4);
            const std::uint32_t now = d ^ before;
            std::memcpy(&root[k], &now, 4);
        }
        std::string_view values;
        s.raw(values, perSample * 2);
        for (std::size_t v = 0; v < perSample; ++v) {
            const std::uint16_t d = static_cast<std::uint16_t>(static_cast<unsigned char>(values[2 * v]) |
                                                               (static_cast<unsigned char>(values[2 * v + 1]) << 8));
            pose[v] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(pose[v]) + d));
        }
        // Both running values stay in place as the base for the next sample's differences.
        track.append(root, pose.data());
    }
    return track;
}

std::filesystem::path GhostFile::pathFor(const std::filesystem::path& userFolder, std::string_view level,
                                         std::string_view bike) {
    return userFolder / "ghosts" / (std::string(level) + "." + std::string(bike) + ".ghost");
}

bool GhostFile::write(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // In the same folder as the target, so the rename stays within one file system.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Also catches a failed open or write, including a folder that could not be created; the
        // old file is then untouched. The enclosing block closes the stream before the rename.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temporary, file, ec);
    return !ec;
}

// Nothing if the file cannot be opened; an empty file gives an empty string, which the decoder
// refuses as too short.
std::optional<std::string> GhostFile::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
