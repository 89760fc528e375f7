// Application services; see application.h.
#include "platform/services/application.h"

#include "platform/core/log.h"
#include "platform/services/product_settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

std::string& handlerProgram() {
    static std::string program = "xdg-open";
    return program;
}

bool& focusFlag() {
    static bool focused = true;
    return focused;
}

bool& quitFlag() {
    static bool requested = false;
    return requested;
}

bool isExecutable(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The handler's full path: as given when it holds a '/', else the first match in PATH.
std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return isExecutable(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue; // an empty entry would mean the working folder: never looked in
        std::string candidate = dir + "/" + program;
        if (isExecutable(candidate)) return candidate;
    }
    return {};
}

// A link is a scheme ("https:", "market:") and then printable text without spaces, so the
// handler can only ever read it as one link, never as an option or several arguments.
bool looksLikeLink(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) return false;
    }
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return colon + 1 < url.size();
}

// Starts `program url` detached: the first child forks the handler and exits at once, so no
// zombie is left and the game does not wait for the handler to finish. A pipe closed on exec
// carries the errno back when the exec itself fails.
int spawnDetached(const std::string& program, const std::string& url) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return e;
    }
    if (child == 0) {
        ::close(fds[0]);
        ::setsid();
        const pid_t handler = ::fork();
        if (handler == 0) {
            // The handler gets none of the game's open files (window, audio, logs).
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            ::execv(program.c_str(), argv.data());
            const int e = errno;
            [[maybe_unused]] ssize_t n = ::write(fds[1], &e, sizeof e);
            ::_exit(127);
        }
        if (handler < 0) {
            const int e = errno;
            [[maybe_unused]] ssize_t n = ::write(fds[1], &e, sizeof e);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

} // namespace

std::string Application::identifier() { return ProductSettings::current().packageIdentifier; }

bool Application::OpenURL(std::string_view url) {
    const std::string link(url);
    if (!looksLikeLink(url)) {
        Log::warning("OpenURL: not a link, not opened: '" + link + "'");
        return false;
    }
    const std::string program = findProgram(handlerProgram());
    if (program.empty()) {
        Log::warning("OpenURL: no handler for links (" + handlerProgram() + " not found); not opened: " + link);
        return false;
    }
    if (const int error = spawnDetached(program, link); error != 0) {
        Log::warning("OpenURL: cannot start " + program + ": " + std::strerror(error) + "; not opened: " + link);
        return false;
    }
    Log::info("OpenURL: " + link);
    return true;
}

void Application::setLinkHandler(std::string program) { handlerProgram() = std::move(program); }
const std::string& Application::linkHandler() { return handlerProgram(); }

namespace {
bool& backgroundFlag() {
    static bool inBackground = false;
    return inBackground;
}
} // namespace

bool Application::isFocused() { return focusFlag() && !backgroundFlag(); }
void Application::setFocused(bool focused) { focusFlag() = focused; }
bool Application::inBackground() { return backgroundFlag(); }
void Application::setInBackground(bool inBackground) { backgroundFlag() = inBackground; }

void Application::Quit() {
    if (!quitFlag()) Log::info("Application: quit requested");
    quitFlag() = true;
}
bool Application::quitRequested() { return quitFlag(); }
void Application::clearQuit() { quitFlag() = false; }

} // namespace platform
