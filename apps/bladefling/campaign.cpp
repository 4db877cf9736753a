/*
 * Plays the campaign in one child process per seed and gathers what they send. run forks workers
 * up to the job limit, polls their pipes, and passes each pipe's text through drain and takeLine
 * into that seed's Seed record. When a pipe ends, reap collects the child and makes up a summary
 * if none came, which frees a slot for the next seed. A worker shares nothing with the parent but
 * its pipe. Once no seed is left, the records become one JSON object, addTotals completes it, and
 * the report files are written from it.
 */
#include "campaign.hpp"

#include <engine/cli_values.hpp>
#include "campaign_report.hpp"
#include "campaign_seed.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace campaign {

namespace {

// The most --level-minutes and --hours take: far past any campaign, and
// finite, so that every limit is a time the game can reach.
constexpr double kMaxLimit = 1e6;

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// ---- The worker: one seed in a child process, reporting over a pipe --------
//
// Lines, one message each: "L <level record>", "P <level> <game seconds>",
// "S <seed summary>". A worker that ends without its summary line crashed.

void writeAll(int fd, const std::string& text) {
    // A pipe may take only part of the text, so p moves on by what was accepted. run ignores
    // SIGPIPE before it forks and the child inherits that, so a closed reader shows up here as a
    // failed write, not as a signal that kills the worker.
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the parent has gone: nobody is left to tell
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Runs in the child and must not return: coming back would put the child into the parent's loop in
// run. It leaves through _exit, which skips the exit handlers and static destructors copied from
// the parent.
[[noreturn]] void worker(int fd, std::uint64_t seed, const SeedLimits& limits) {
    SeedEvents events;
    events.levelDone = [fd](const json& level) { writeAll(fd, "L " + level.dump() + "\n"); };
    events.progress = [fd](int level, double seconds) {
        writeAll(fd, "P " + std::to_string(level) + " " + std::to_string(seconds) + "\n");
    };
    json summary;
    try {
        summary = playSeed(seed, limits, events);
    } catch (const std::exception& ex) {
        // An exception still ends in a normal summary line, so reap keeps this reason instead of
        // making one from the exit status.
        summary = {{"seed", seed}, {"result", "crash"}, {"reason", std::string("exception: ") + ex.what()}};
    }
    writeAll(fd, "S " + summary.dump() + "\n");
    ::close(fd);
    std::fflush(nullptr);
    ::_exit(0);
}

// fd and done tell the state: fd -1 and not done is a seed still waiting, fd 0 or more a running
// worker, done a seed that is over. pid stays set after reap.
struct Seed {
    std::uint64_t seed = 0;
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // a line not yet complete
    int level = 0;
    double gameSeconds = 0;
    bool done = false;
    Clock::time_point started;
    // Null until the S line arrives, which is how reap knows a crash.
    json summary;
    json levels = json::array();
};

bool spawn(Seed& s, const SeedLimits& limits) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Text left in the stdio buffers would be copied into the child and printed a second time when
    // the worker flushes at its end.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        worker(fds[1], s.seed, limits);
    }
    ::close(fds[1]);
    // The parent has just closed its copy of the write end. While a copy stays open, read cannot
    // report the end of the output; closed before the next fork, it is not inherited by a later
    // worker either.
    s.pid = pid;
    s.fd = fds[0];
    s.started = Clock::now();
    return true;
}

void takeLine(Seed& s, std::string_view line) {
    // substr(2) below throws on a line shorter than two characters.
    if (line.size() < 2) return;
    const std::string_view body = line.substr(2);
    switch (line[0]) {
        case 'L': {
            // The false turns exceptions off: text that does not parse comes back discarded, and
            // the line is dropped.
            json level = json::parse(body, nullptr, false);
            if (!level.is_discarded()) s.levels.push_back(std::move(level));
            break;
        }
        case 'P': {
            int level = 0;
            double seconds = 0;
            // sscanf needs a terminated string, which a view into the buffer is not, hence the
            // copy.
            if (std::sscanf(std::string(body).c_str(), "%d %lf", &level, &seconds) == 2) {
                s.level = level;
                s.gameSeconds = seconds;
            }
            break;
        }
        case 'S': {
            json summary = json::parse(body, nullptr, false);
            if (!summary.is_discarded()) s.summary = std::move(summary);
            break;
        }
        default: break;
    }
}

// Reads what the worker wrote; false at the end of its output.
bool drain(Seed& s) {
    char buf[8192];
    ssize_t n = ::read(s.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    s.pending.append(buf, static_cast<std::size_t>(n));
    std::size_t start = 0, nl;
    // A read can stop inside a line. If "P 3 1" is pending and the next read brings "0.5", a
    // newline and "S {", takeLine gets "P 3 10.5" and "S {" stays for the next call.
    while ((nl = s.pending.find('\n', start)) != std::string::npos) {
        takeLine(s, std::string_view(s.pending).substr(start, nl - start));
        start = nl + 1;
    }
    s.pending.erase(0, start);
    return true;
}

// Call this once drain has returned false. waitpid blocks, but the worker closes its pipe just
// before it exits, so the wait is short.
void reap(Seed& s) {
    ::close(s.fd);
    s.fd = -1;
    int status = 0;
    while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
    s.done = true;
    const double wall = std::chrono::duration<double>(Clock::now() - s.started).count();
    if (s.summary.is_null()) {
        std::string reason =
            WIFSIGNALED(status)
                ? "the worker was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                      strsignal(WTERMSIG(status)) + ")"
                : "the worker ended with status " + std::to_string(WEXITSTATUS(status)) + " and no summary";
        s.summary = {{"seed", s.seed}, {"result", "crash"}, {"reason", reason}, {"gameSeconds", s.gameSeconds}};
    }
    // Rounded to tenths: 12.34 goes through 123.4 and 123 to 12.3.
    s.summary["wallSeconds"] = std::round(wall * 10) / 10;
}

// ---- The progress bar --------------------------------------------------------

std::string clockText(double seconds) {
    // 3725.4 rounds to 3725 and prints as 1:02:05; 65 prints as 1:05.
    long s = std::lround(std::max(0.0, seconds));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

class Progress {
public:
    Progress(int lastLevel, bool tty) : last_(lastLevel), tty_(tty), started_(Clock::now()) {}

    void show(const std::vector<Seed>& seeds, bool force = false) {
        const auto now = Clock::now();
        // A terminal line is redrawn at most five times a second, a log gets a line at most every
        // 30 seconds.
        if (!force && now - shown_ < std::chrono::milliseconds(tty_ ? 200 : 30000)) return;
        shown_ = now;
        double sum = 0;
        std::string per;
        for (const Seed& s : seeds) {
            // The level last reported counts as still under way: level 86 of 170 gives 85 / 170,
            // or 0.5. A seed that ended without finishing keeps the share it had reached, so the
            // bar can end below 100%.
            const double f = s.done && s.summary.value("result", "") == "finished"
                                 ? 1.0
                                 : std::clamp((s.level - 1.0) / last_, 0.0, 1.0);
            sum += f;
            per += "  s" + std::to_string(s.seed) + " ";
            // done is tested first, because a seed whose worker could not be started also has pid
            // -1 and would read as waiting.
            per += s.done        ? s.summary.value("result", std::string("?"))
                   : s.pid < 0   ? "waiting"
                   : s.level < 1 ? "starting"
                                 : "L" + std::to_string(s.level);
        }
        const double fraction = seeds.empty() ? 1.0 : sum / static_cast<double>(seeds.size());
        const double elapsed = std::chrono::duration<double>(now - started_).count();
        constexpr int kWidth = 24;
        const int filled = static_cast<int>(fraction * kWidth);
        std::string bar = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kWidth - filled), '.') + "]";
        std::string line = "campaign " + bar + " " + std::to_string(static_cast<int>(fraction * 100)) + "%" + per +
                           "  " + clockText(elapsed);
        const bool allDone = std::all_of(seeds.begin(), seeds.end(), [](const Seed& s) { return s.done; });
        if (allDone) {
            // The last line: what came of the seeds, in place of a time left.
            std::map<std::string, int> results;
            for (const Seed& s : seeds) ++results[s.summary.value("result", std::string("?"))];
            line += ", done:";
            for (const auto& [result, count] : results) line += " " + std::to_string(count) + " " + result;
        } else if (fraction > 0.02 && fraction < 1) {
            // Assumes the pace so far holds: a quarter done after 60 s gives 60 * 0.75 / 0.25,
            // about 3:00 left. Below 2% no guess is shown, which also keeps the division off zero.
            line += ", about " + clockText(elapsed * (1 - fraction) / fraction) + " left";
        }
        if (tty_) {
            // The return goes back over the old line, and padding to its width wipes what a
            // shorter new line would leave behind.
            std::fprintf(stderr, "\r%-*s", static_cast<int>(std::max<std::size_t>(width_, line.size())), line.c_str());
            width_ = line.size();
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        std::fflush(stderr);
    }
    void end() {
        if (tty_) std::fprintf(stderr, "\n");
    }

private:
    int last_;
    bool tty_;
    Clock::time_point started_, shown_{};
    std::size_t width_ = 0;
};

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

bool requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--campaign") return true;
    return false;
}

int run(int argc, char** argv) {
    CLI::App app{"bladefling --campaign: the bot plays every level from a fresh store, once per seed"};
    bool campaignFlag = false;
    std::string seedsText = "3", jobsText, lastLevelText, levelMinutesText, hoursText;
    std::string out = "campaign";
    SeedLimits limits;
    // Every number is read whole by the shared strict parsers: decimal only,
    // finite, in range, with the bound in the message as it is written here.
    auto whole = [](std::int64_t lo, std::int64_t hi) {
        return cli::validator([lo, hi](std::string_view t, std::string& why) { return cli::integer(t, lo, hi, why); });
    };
    auto above0 = [](std::string_view t, std::string& why) { return cli::real(t, 0, kMaxLimit, why, true); };
    app.add_flag("--campaign", campaignFlag, "play the campaign");
    app.add_option("--seeds", seedsText, "seeds 1 to N")->check(whole(1, 1000));
    app.add_option("--out", out, "folder for campaign.json, campaign.svg and campaign.md");
    app.add_option("--jobs", jobsText, "seeds played at once (default: one per core, at most the seeds)")
        ->check(whole(1, 256));
    app.add_option("--last-level", lastLevelText, "stop once this level is won (170: the whole game)")
        ->check(whole(1, 170));
    app.add_option("--level-minutes", levelMinutesText,
                   "game minutes a level may take before the run counts as stalled")
        ->check(cli::validator(above0));
    app.add_option("--hours", hoursText, "game hours a seed may take in all")->check(cli::validator(above0));
    CLI11_PARSE(app, argc, argv);
    // Every value has passed its check; these readings cannot fail.
    std::string why;
    // The bounds here must match those of the option's check above; a wider check would let
    // through a value for which an empty result is dereferenced.
    const int seedCount = static_cast<int>(*cli::integer(seedsText, 1, 1000, why));
    int jobs = jobsText.empty() ? 0 : static_cast<int>(*cli::integer(jobsText, 1, 256, why));
    if (!lastLevelText.empty()) limits.lastLevel = static_cast<int>(*cli::integer(lastLevelText, 1, 170, why));
    if (!levelMinutesText.empty()) limits.levelSeconds = *above0(levelMinutesText, why) * 60;
    if (!hoursText.empty()) limits.totalSeconds = *above0(hoursText, why) * 3600;

    std::error_code ec;
    // Done before any worker starts, so a bad folder ends the run at once and not after hours of
    // play. A folder that already exists is no error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "bladefling --campaign: cannot make " << out << ": " << ec.message() << "\n";
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown.
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::min(jobs, seedCount);

    // Sized once and not grown afterwards: the pointers in owners point into it.
    std::vector<Seed> seeds(static_cast<std::size_t>(seedCount));
    for (int i = 0; i < seedCount; ++i) seeds[static_cast<std::size_t>(i)].seed = static_cast<std::uint64_t>(i + 1);

    // A worker that cannot be reached any more must not take the campaign down with it.
    ::signal(SIGPIPE, SIG_IGN);
    Progress progress(limits.lastLevel, ::isatty(STDERR_FILENO) != 0);
    const auto began = Clock::now();
    std::size_t next = 0;
    for (;;) {
        int running = 0;
        for (const Seed& s : seeds) running += s.fd >= 0;
        while (running < jobs && next < seeds.size()) {
            Seed& s = seeds[next++];
            if (!spawn(s, limits)) {
                // Marked done so that the bar and the report count it. It takes no slot, and the
                // loop goes straight on to the next seed.
                s.done = true;
                s.summary = {{"seed", s.seed}, {"result", "crash"}, {"reason", "no worker process could be started"}};
                continue;
            }
            ++running;
        }
        if (running == 0 && next >= seeds.size()) break;

        // Built anew on each pass, since seeds start and end; owners[i] is the seed behind fds[i].
        std::vector<pollfd> fds;
        std::vector<Seed*> owners;
        for (Seed& s : seeds)
            if (s.fd >= 0) {
                fds.push_back({s.fd, POLLIN, 0});
                owners.push_back(&s);
            }
        int ready = ::poll(fds.data(), fds.size(), 200);
        // After an interrupted poll the revents are still the zeros set above, so the loop below
        // does nothing.
        if (ready < 0 && errno != EINTR) break;
        // A worker's end may come as POLLHUP alone. Text still in the pipe is read first, as drain
        // gives false only once nothing is left.
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                if (!drain(*owners[i])) reap(*owners[i]);
        progress.show(seeds);
    }
    progress.show(seeds, true);
    progress.end();

    json runs = {{"lastLevel", limits.lastLevel},
                 {"limits", {{"levelSeconds", limits.levelSeconds}, {"totalSeconds", limits.totalSeconds}}},
                 {"wallSeconds", std::round(std::chrono::duration<double>(Clock::now() - began).count() * 10) / 10},
                 {"seeds", json::array()}};
    for (Seed& s : seeds) {
        json seed = s.summary;
        seed["levels"] = std::move(s.levels);
        runs["seeds"].push_back(std::move(seed));
    }
    // Needs the seeds and their levels in place, and has to run before reportMarkdown, which reads
    // the totals and the ok flag it adds.
    addTotals(runs);
    // The time the seeds took side by side, not their sum.
    runs["totals"]["wallSeconds"] = runs["wallSeconds"];

    const std::filesystem::path dir(out);
    // The first file that fails stops the rest.
    bool written = writeFile(dir / "campaign.json", runs.dump(2) + "\n") &&
                   writeFile(dir / "campaign.svg", chartSvg(runs)) &&
                   writeFile(dir / "campaign.md", reportMarkdown(runs));
    if (!written) {
        std::cerr << "bladefling --campaign: cannot write the report to " << out << "\n";
        return 1;
    }
    for (const json& seed : runs["seeds"])
        std::cerr << "seed " << seed.value("seed", 0) << ": " << seed.value("result", std::string("?"))
                  << (seed.value("reason", std::string()).empty() ? ""
                                                                  : " (" + seed.value("reason", std::string()) + ")")
                  << ", " << std::fixed << std::setprecision(2) << seed.value("gameSeconds", 0.0) / 3600
                  << " game hours, " << std::setprecision(1) << seed.value("wallSeconds", 0.0) << " s\n";
    std::cerr << "report: " << (dir / "campaign.md").string() << "\n";
    return runs.value("ok", false) ? 0 : 1;
}

}  // namespace campaign
