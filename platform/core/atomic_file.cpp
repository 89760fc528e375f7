// Write to a temporary, then rename; see atomic_file.h.
#include "platform/core/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

// Collects output in a temporary file and gives it the final name only once everything has
// succeeded. The constructor picks the target and opens it, write() and writeAt() fill it, and
// commit() finishes it. The first failure stays in failure_ and turns later writes and commits
// into calls that return false, so a caller may check just the end. The destructor clears up
// whatever was not committed.
AtomicFile::AtomicFile(std::filesystem::path finalPath) : final_(std::move(finalPath)) {
    if (final_.empty() || !final_.has_filename()) {
        failure_ = "'" + final_.string() + "' is not a file name";
        return;
    }
    std::error_code error;
    // With an error code a missing file does not throw; its type is then not_found, and a
    // temporary is made below.
    const std::filesystem::file_status status = std::filesystem::status(final_, error);
    if (status.type() == std::filesystem::file_type::directory) {
        failure_ = "'" + final_.string() + "' is a directory";
        return;
    }
    // A device or a pipe (/dev/stdout) cannot be replaced by a rename: write into it, checked.
    if (std::filesystem::exists(status) && status.type() != std::filesystem::file_type::regular) {
        direct_ = true;
        fd_ = ::open(final_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) fail("cannot open");
        return;
    }
    // The temporary shares the final file's folder because rename cannot cross file systems.
    const std::filesystem::path directory = final_.has_parent_path() ? final_.parent_path() : ".";
    temporary_ = (directory / (final_.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkstemp replaces the X letters in place, so it needs a writable, null-terminated copy; the
    // real name is read back afterwards.
    std::vector<char> pattern(temporary_.begin(), temporary_.end());
    pattern.push_back('\0');
    fd_ = ::mkstemp(pattern.data());
    temporary_ = pattern.data();
    if (fd_ < 0) {
        failure_ = "cannot create a file in '" + directory.string() + "': " + std::strerror(errno);
        temporary_.clear();
        return;
    }
    // mkstemp makes it private to the user; an ordinary output file is readable by others.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

// Reads errno, so call it straight after the failing system call.
void AtomicFile::fail(const std::string& what) {
    if (failure_.empty()) failure_ = what + " '" + final_.string() + "': " + std::strerror(errno);
}

bool AtomicFile::write(const void* bytes, std::size_t size) {
    if (!ok()) return false;
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
            return false;
        }
        // One call may take only part of the bytes: 600 of 1000 leaves 400 for the next round.
        p += n;
        size -= static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool AtomicFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t size) {
    if (!ok()) return false;
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // pwrite leaves the file position alone, so a later write() still appends at the end.
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
            return false;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (!ok() || committed_) return ok();
    if (direct_) {
        if (::close(fd_) != 0) fail("cannot close");
        fd_ = -1;
        committed_ = ok();
        return ok();
    }
    // The data must be on disk before the rename makes it the real file.
    if (::fsync(fd_) != 0) fail("cannot sync");
    if (::close(fd_) != 0 && ok()) fail("cannot close");
    fd_ = -1;
    // Skipped after any failure, which leaves the earlier file in place and the temporary for the
    // destructor to remove.
    if (ok() && ::rename(temporary_.c_str(), final_.c_str()) != 0) fail("cannot replace");
    if (!ok()) return false;
    committed_ = true;
    return true;
}

} // namespace platform
