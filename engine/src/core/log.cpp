/*
 * Sends each line to a bounded history, to the innermost open capture, to a sink and to stderr,
 * the last three only when set. Captures form a stack linked through previous_, so they must end
 * in the reverse order of their start.
 */
#include <engine/log.hpp>

#include <cstdio>

namespace engine {

namespace {
constexpr std::size_t kRecent = 1000;
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message: return "message";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "message";
}

void Log::write(LogLevel level, std::string_view text) {
    recent_.push_back({level, std::string(text)});
    // The oldest line goes when a 1001st arrives.
    if (recent_.size() > kRecent) recent_.pop_front();
    if (capture_) capture_->lines_.push_back({level, std::string(text)});
    if (sink_) sink_(level, text);
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}

void Log::once(LogLevel level, std::string_view text) {
    // insert reports true only for a new text, so a repeat is dropped even at another level.
    if (written_.insert(std::string(text)).second) write(level, text);
}

Log::~Log() {
    // Captures may outlive the log; clearing their pointer keeps their destructors from touching
    // it.
    for (LogCapture* c = capture_; c; c = c->previous_) c->log_ = nullptr;
}

LogCapture::LogCapture(Log& log) : log_(&log), previous_(log.capture_) { log.capture_ = this; }
LogCapture::~LogCapture() {
    if (log_) log_->capture_ = previous_;
}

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
// Matches whole lines, not parts of them.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace engine
