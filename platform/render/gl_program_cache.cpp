// The on-disk program cache; see gl_program_cache.h.
#include "platform/render/gl_program_cache.h"

#include "platform/core/log.h"
#include "platform/render/byte_hash.h"
#include "platform/services/user_folder.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

// Saves linked programs to disk and reads them back. store() writes these eight bytes, a Header
// and the driver's binary; load() reads them in the same order and checks them before the driver
// sees the data. Both take their path from fileFor(), so equal sources under equal driver strings
// meet at one file. Failures end in 0 from load() or a plain return from store(), leaving the
// caller free to compile.
constexpr char kMagic[8] = {'V', 'C', 'P', 'R', 'O', 'G', '0', '1'};

// glGetString gives null on an error, and a std::string must not be built from null.
std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

std::filesystem::path fileFor(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::filesystem::path dir = GlProgramCache::folder();
    if (dir.empty()) return {};
    ByteHash h;
    h.text(vertexSource);
    h.text(fragmentSource);
    h.text(glString(GL_VENDOR));
    h.text(glString(GL_RENDERER));
    h.text(glString(GL_VERSION));
    // Sixteen hex digits, ".bin" and the terminator take 21 bytes; a hash of 0x1a2b gives
    // 0000000000001a2b.bin.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h.value()));
    return dir / name;
}

// Written and read as raw memory, so the field order and sizes are the file format: changing them
// calls for a new kMagic, or old files would be misread.
struct Header {
    std::uint32_t format = 0;
    std::uint32_t length = 0;
    std::uint64_t checksum = 0;
};

std::uint64_t checksum(const std::vector<char>& data) {
    ByteHash h;
    h.run(data.data(), data.size());
    return h.value();
}

} // namespace

std::filesystem::path GlProgramCache::folder() {
    const std::filesystem::path cache = UserFolder::cache();
    return cache.empty() ? cache : cache / "programs";
}

unsigned GlProgramCache::load(const std::string& vertexSource, const std::string& fragmentSource) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return 0;
    const std::filesystem::path file = fileFor(vertexSource, fragmentSource);
    if (file.empty()) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    char magic[sizeof kMagic];
    Header header;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    // The length is checked before it sizes the buffer: a damaged field could otherwise ask for
    // almost 4 GiB, where the limit is 64 MiB.
    if (!in || std::string_view(magic, sizeof magic) != std::string_view(kMagic, sizeof kMagic) ||
        header.length == 0 || header.length > (64u << 20)) {
        return 0;
    }
    std::vector<char> data(header.length);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // The peek refuses a file with bytes left over after the stated length, as the read refuses
    // one that is too short.
    if (!in || in.peek() != std::ifstream::traits_type::eof() || checksum(data) != header.checksum) return 0;
    const GLuint program = glCreateProgram();
    // This takes the place of a link, so the link status tells whether the driver accepted the
    // binary.
    glProgramBinary(program, header.format, data.data(), static_cast<GLsizei>(data.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The driver no longer takes it (another build of the same version, say): built afresh.
        glDeleteProgram(program);
        // With an error code the removal cannot throw over a file that will not go; the caller
        // gets 0 either way.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return 0;
    }
    return program;
}

void GlProgramCache::prepare(unsigned program) {
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void GlProgramCache::store(const std::string& vertexSource, const std::string& fragmentSource, unsigned program) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return;
    const std::filesystem::path file = fileFor(vertexSource, fragmentSource);
    if (file.empty()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> data(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, data.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced. Trimming keeps the length, the checksum
    // and the file's end in agreement, as load() demands.
    data.resize(static_cast<std::size_t>(written));
    Header header;
    header.format = format;
    header.length = static_cast<std::uint32_t>(data.size());
    header.checksum = checksum(data);
    std::error_code ec;
    // The result is not looked at: without the folder, the open below fails and the write check
    // handles it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed into place, so a reader never sees half a file.
    const std::filesystem::path part = file.string() + ".part" + std::to_string(::getpid());
    {
        // The inner block closes the stream, flushing its buffer, before the rename. The process
        // id in the name keeps two running copies from writing the same part file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, ec);
            Log::warning("program cache: cannot write " + part.string());
            return;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

} // namespace platform
