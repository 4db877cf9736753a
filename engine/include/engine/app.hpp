// For the game and content.
// The application: quit, and open a web address in the player's browser (the
// studio's pages, another game's store page). In the window the address goes
// to xdg-open, started directly with the address as its one argument (no
// shell sees it); headless, the request is only logged and remembered.
#pragma once

#include <engine/module.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ApplicationOptions {
    bool launchBrowser = false;  // false: log the address instead (headless)
};

class Application : public Module {
public:
    explicit Application(ApplicationOptions options = {}) : options_(options) {}
    ~Application() override;

    // Only http and https addresses without spaces or control characters are
    // opened; anything else is refused with an error in the log.
    bool openUrl(std::string_view url);
    // Ends the program after this frame.
    void quit();

    // Every address opened so far, in order.
    const std::vector<std::string>& openedUrls() const { return opened_; }

    void update() override;

private:
    // The platform's part (platform/desktop/app_launcher.cpp on the desktop,
    // platform/web/app_page.cpp in the browser): hands a checked address to the browser; false if it failed,
    // with the reason in the log.
    bool launch(const std::string& url);
    void reap();

    ApplicationOptions options_;
    std::vector<std::string> opened_;
    std::vector<int> children_;  // browser launchers not yet reaped
};

}  // namespace engine
