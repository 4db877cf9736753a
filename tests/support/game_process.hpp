// Runs the game's program as a separate process and collects what it prints
// (standard output and standard error apart) and how it ended.
#pragma once

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

struct GameRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out, err;
    nlohmann::json dump() const { return nlohmann::json::parse(out, nullptr, false); }
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// `args` go to the shell as written: quote what needs it. With `limitKiB`
// the game gets no more address space than that (the shell's ulimit -v).
inline GameRun runGame(const std::string& args, long limitKiB = 0) {
    static int runs = 0;
    const auto err = std::filesystem::temp_directory_path() /
                     ("bladefling-err-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::string cmd = std::string(BLADEFLING_EXE) + " " + args + " 2>" + err.string();
    if (limitKiB > 0) cmd = "ulimit -v " + std::to_string(limitKiB) + " && " + cmd;
    GameRun r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        int status = ::pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.err = readText(err);
    std::filesystem::remove(err);
    return r;
}

}  // namespace testsupport
