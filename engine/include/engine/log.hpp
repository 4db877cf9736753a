// For the game and content.
// The debug log: message, warning and error lines. Each engine has its own
// (Engine::log()); its modules and the game write there, tests capture the
// lines and compare exact texts, and the command line can echo them to
// standard error or dump the last lines.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* logLevelName(LogLevel level);  // "message", "warning", "error"

class LogCapture;

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void message(std::string_view text) { write(LogLevel::Message, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);
    // Writes the line the first time only: for a condition that would
    // otherwise repeat it every frame.
    void once(LogLevel level, std::string_view text);

    // The most recent lines, oldest first (at most the last 1,000).
    std::vector<LogLine> recent() const { return {recent_.begin(), recent_.end()}; }
    // Echo every line to standard error as it is written.
    void setEcho(bool on) { echo_ = on; }
    bool echoing() const { return echo_; }
    // Hands every line to `sink` as well, as it is written (a log file that
    // keeps them all); an empty function stops it.
    void setSink(std::function<void(LogLevel, std::string_view)> sink) { sink_ = std::move(sink); }

private:
    friend class LogCapture;
    std::deque<LogLine> recent_;
    std::set<std::string, std::less<>> written_;  // the lines `once` has written
    bool echo_ = false;
    std::function<void(LogLevel, std::string_view)> sink_;
    LogCapture* capture_ = nullptr;
};

// Captures every line written to one log while it lives (tests). The lines
// stay readable after the log itself has gone.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    Log* log_;  // null once the log has gone
    std::vector<LogLine> lines_;
    LogCapture* previous_;
};

}  // namespace engine
