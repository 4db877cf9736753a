#include <engine/log.hpp>

#include <cstdio>
#include <deque>

namespace engine {

namespace {
constexpr std::size_t kRecent = 1000;
std::deque<LogLine>& recentLines() {
    static std::deque<LogLine> lines;
    return lines;
}
bool echo = false;
std::function<void(LogLevel, std::string_view)>& sink() {
    static std::function<void(LogLevel, std::string_view)> lines;
    return lines;
}
LogCapture* activeCapture = nullptr;
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message: return "message";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "message";
}

namespace log {
void write(LogLevel level, std::string_view text) {
    auto& lines = recentLines();
    lines.push_back({level, std::string(text)});
    if (lines.size() > kRecent) lines.pop_front();
    if (activeCapture) activeCapture->lines_.push_back({level, std::string(text)});
    if (auto& out = sink()) out(level, text);
    if (echo) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    }
}
void message(std::string_view text) { write(LogLevel::Message, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }
std::vector<LogLine> recent() {
    auto& lines = recentLines();
    return {lines.begin(), lines.end()};
}
void setEcho(bool on) { echo = on; }
void setSink(std::function<void(LogLevel, std::string_view)> lines) { sink() = std::move(lines); }
}  // namespace log

LogCapture::LogCapture() : previous_(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = previous_; }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}
std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace engine
