// Application services: links go to the handler program as one argument and never through
// a shell, a missing handler is one log line, bad link texts are refused; quit is a request.
#include "platform/core/log.h"
#include "platform/services/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    OpenUrlTest() {
        fs::create_directories(dir);
        // A stand-in for xdg-open that writes each argument it gets on a line of its own.
        handler = dir / "record-link";
        std::ofstream(handler) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                      (dir / "args.txt").string() + ".tmp\"\nmv \"" + (dir / "args.txt").string() +
                                      ".tmp\" \"" + (dir / "args.txt").string() + "\"\n";
        fs::permissions(handler, fs::perms::owner_all);
        Log::setEcho(false);
    }
    ~OpenUrlTest() override {
        Application::setLinkHandler("xdg-open");
        Log::setEcho(true);
        fs::remove_all(dir);
    }

    // What the handler was given, once it has run (it runs detached from the game).
    std::string recordedArguments() {
        const fs::path file = dir / "args.txt";
        for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir = fs::temp_directory_path() / ("velocore_link_" + std::to_string(::getpid()));
    fs::path handler;
    LogCapture log;
};

} // namespace

TEST_F(OpenUrlTest, TheLinkReachesTheHandlerAsOneArgumentWithShellCharactersLeftAlone) {
    Application::setLinkHandler(handler.string());
    const std::string link = "https://example.com/store/apps/developer?id=Kestra+Games&hl=en&gl=US;$(touch_x)`id`|x";
    EXPECT_TRUE(Application::OpenURL(link));
    EXPECT_EQ(recordedArguments(), link + "\n");
    EXPECT_FALSE(fs::exists("touch_x"));
}

TEST_F(OpenUrlTest, AMissingHandlerIsOneLogLineAndNothingElse) {
    for (const std::string& program : {std::string("velocore-no-such-link-handler"), (dir / "absent").string()}) {
        log.clear();
        Application::setLinkHandler(program);
        EXPECT_FALSE(Application::OpenURL("market://details?id=com.kestra.velocoreride"));
        ASSERT_EQ(log.lines().size(), 1u) << program;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.contains("no handler for links")) << log.lines()[0].text;
    }
}

TEST_F(OpenUrlTest, TextsThatAreNotOneLinkAreRefusedBeforeAnythingStarts) {
    Application::setLinkHandler(handler.string());
    for (const char* text : {"", "no-scheme-here", "-https://x", "https://a b", "https://a\nb", ":x", "https:"}) {
        log.clear();
        EXPECT_FALSE(Application::OpenURL(text)) << text;
        EXPECT_TRUE(log.contains("not a link")) << text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir / "args.txt")) << "the handler never ran";
}

TEST(ApplicationTest, QuitIsARequestTheRunLoopReadsUntilCleared) {
    Application::clearQuit();
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::clearQuit();
    EXPECT_FALSE(Application::quitRequested());
}
