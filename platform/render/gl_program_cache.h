// GlProgramCache: linked GL programs kept on disk in the user's cache folder
// (UserFolder::cache()/programs) as the driver's own binaries (glGetProgramBinary, core in
// GLES 3.0), so a later start, or a context rebuilt after a loss, loads them instead of
// compiling and linking the shaders again. A file is named by a hash of both shader
// sources and the driver's vendor, renderer and version strings: a changed shader or a
// driver update simply stops reading the old file. A file that is cut short, fails its
// checksum or that the driver refuses is ignored, and the program is built from source.
// Call with a GL context current.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class GlProgramCache {
public:
    // A linked program for these sources from the cache, or 0.
    static unsigned load(const std::string& vertexSource, const std::string& fragmentSource);
    // Before linking: asks the driver to keep the program's binary retrievable.
    static void prepare(unsigned program);
    // After a successful link: the program's binary into the cache.
    static void store(const std::string& vertexSource, const std::string& fragmentSource, unsigned program);
    // Where the files go; empty when there is no cache folder.
    static std::filesystem::path folder();
};

} // namespace platform
