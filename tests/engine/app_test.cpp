/*
 * Checks how an Application opens web addresses and passes on a request to quit. Without a window
 * an accepted address is kept in a list and logged, so the tests compare both records, while a
 * refused one must leave the list empty and log an error. The last test launches a real process
 * and learns from a file what it was given, running frames while it waits.
 */
#include <engine/app.hpp>
#include <engine/engine.hpp>
#include <engine/headless.hpp>
#include <engine/log.hpp>

#include "support/temp_dir.hpp"
#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::Application;

TEST(ApplicationTest, HeadlessLogsTheAddressInsteadOfOpeningIt) {
    engine::HeadlessRuntime rt;
    engine::LogCapture log(rt->log());
    auto* app = rt->module<Application>();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->openUrl("https://example.com/studio"));
    EXPECT_TRUE(app->openUrl("HTTP://example.com"));
    EXPECT_EQ(app->openedUrls(), (std::vector<std::string>{"https://example.com/studio", "HTTP://example.com"}));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Application: open https://example.com/studio",
                                                     "Application: open HTTP://example.com"}));
}

TEST(ApplicationTest, RefusesWhatIsNotAWebAddress) {
    engine::HeadlessRuntime rt;
    engine::LogCapture log(rt->log());
    auto* app = rt->module<Application>();
    // Refused for different reasons: nothing at all, another scheme, an option-like word, no host
    // after the scheme, a blank or line break inside, or no scheme.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "--help", "https://", "http://a b",
                            "http://a\nb", "mailto:x@example.com", "example.com"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(app->openUrl(url));
    }
    EXPECT_TRUE(app->openedUrls().empty());
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 9u);
    EXPECT_EQ(log.texts()[1], "Application: refusing to open 'file:///etc/passwd': not a web address");
}

TEST(ApplicationTest, QuitAsksTheFrontEndToEnd) {
    engine::HeadlessRuntime rt;
    EXPECT_FALSE(rt->quitRequested());
    rt->module<Application>()->quit();
    EXPECT_TRUE(rt->quitRequested());
}

// The window hands the address to xdg-open as one argument, with no shell in
// between: a stand-in xdg-open on the PATH writes down exactly what it got.
TEST(ApplicationTest, TheBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    const testsupport::TempDir dir("bladefling-open");
    const fs::path& folder = dir.path();
    // Created by renaming the finished partial file, so once it exists its text is complete and
    // the wait below cannot end on half of it.
    fs::path got = folder / "got.txt";
    {
        std::ofstream script(folder / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (folder / "partial").string() << "\"\nmv \""
               << (folder / "partial").string() << "\" \"" << got.string() << "\"\n";
    }
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);

    engine::Engine e;
    auto& app = e.addModule(std::make_unique<Application>(engine::ApplicationOptions{.launchBrowser = true}));
    // A shell would act on the $(), semicolon, backquotes, ampersand and quotes, and the text
    // received would differ.
    const std::string url = "https://example.com/a?q=$(touch%20" + (folder / "pwned").string() + ");x=`id`&y='z'";
    EXPECT_TRUE(app.openUrl(url));
    testsupport::waitUntil([&] { return fs::exists(got); },
                           [&] {
                               e.frame(0.02f); /* reaps the launcher */
                           },
                           std::chrono::milliseconds(2));
    ::setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(got);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1 is the argument count the script saw; its first argument follows.
    EXPECT_EQ(text, "1|" + url);
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

}  // namespace
