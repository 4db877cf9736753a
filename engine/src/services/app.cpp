/*
 * Hands checked web addresses to xdg-open as child processes and remembers their pids. openUrl
 * adds a pid, update polls the list while it holds one, and the destructor polls once more without
 * waiting for children still running.
 */
#include <engine/app.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include "services/text_helpers.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace engine {

namespace {

bool webAddress(std::string_view url) {
    bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    return detail::hasWebScheme(url) && clean;
}

}  // namespace

Application::~Application() { reap(); }

bool Application::openUrl(std::string_view url) {
    if (!webAddress(url)) {
        engine_->log().error("Application: refusing to open '" + std::string(url) + "': not a web address");
        return false;
    }
    opened_.emplace_back(url);
    if (!options_.launchBrowser) {
        engine_->log().message("Application: open " + std::string(url));
        return true;
    }
    std::string program = "xdg-open";
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // No shell is involved, so the address arrives as one argument whatever characters it holds.
    // The call returns its error number directly, which is why strerror gets `failed` and not
    // errno.
    int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed) {
        engine_->log().error("Application: cannot start xdg-open: " + std::string(std::strerror(failed)));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Application::quit() { engine_->requestQuit(); }

void Application::reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // 0 means still running, so the pid stays; the pid itself (ended) or -1 (no such child)
        // drops it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Application::update() {
    if (!children_.empty()) reap();
}

}  // namespace engine
