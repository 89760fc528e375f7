// AtomicFile: an output file that appears under its name whole or not at all. Bytes go to a
// temporary beside the final path ("<name>.tmp-<pid>-XXXXXX"); commit() syncs it and renames
// it over the final name, so a kill or a full disk mid-write leaves any earlier file at that
// path as it was. Every write is checked; the first failure is kept and commit() reports it.
// An existing device or pipe (/dev/stdout) is written directly, still checked. Used for the
// scene dump and the audio recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

class AtomicFile {
public:
    // Creates the temporary; check ok() (a folder that does not exist or cannot be written).
    explicit AtomicFile(std::filesystem::path finalPath);
    ~AtomicFile(); // removes the temporary unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends; false (and the failure kept) when the bytes could not all be written.
    bool write(const void* bytes, std::size_t size);
    // Overwrites bytes already written at `offset` (a header completed at the end).
    bool writeAt(std::uint64_t offset, const void* bytes, std::size_t size);

    // Syncs, closes and renames the temporary over the final path. False when this or any
    // earlier step failed; error() then says which and why.
    bool commit();

    bool ok() const { return failure_.empty(); }
    const std::string& error() const { return failure_; }
    std::uint64_t size() const { return size_; }
    const std::filesystem::path& path() const { return final_; }

private:
    void fail(const std::string& what);

    std::filesystem::path final_;
    std::string temporary_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool committed_ = false;
    bool direct_ = false; // writing into a device or pipe, which has no temporary
    std::string failure_;
};

} // namespace platform
