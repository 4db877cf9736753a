// The desktop's part of the application: a checked address goes to
// xdg-open, started with an argument vector (no shell), and reaped later.
#include <engine/app.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

extern char** environ;

namespace engine {

Application::~Application() { reap(); }

bool Application::launch(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed) {
        engine_->log().error("Application: cannot start xdg-open: " + std::string(std::strerror(failed)));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Application::reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Application::update() {
    if (!children_.empty()) reap();
}

}  // namespace engine
