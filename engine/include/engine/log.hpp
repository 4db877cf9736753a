// The debug log: message, warning and error lines. Every module and the game
// write here; tests capture the lines and compare exact texts, and the command
// line can echo them to standard error or dump the last lines.
#pragma once

#include <cstddef>
#include <functional>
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

namespace log {
void message(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// The most recent lines, oldest first (at most the last 1,000).
std::vector<LogLine> recent();
// Echo every line to standard error as it is written.
void setEcho(bool on);
// Hands every line to `sink` as well, as it is written (a log file that keeps
// them all); an empty function stops it.
void setSink(std::function<void(LogLevel, std::string_view)> sink);
}  // namespace log

// Captures every line written while it lives (tests).
class LogCapture {
public:
    LogCapture();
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
    friend void log::write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    LogCapture* previous_;
};

}  // namespace engine
