// An engine's log from its very start, for a test whose checks begin before
// the engine it looks at exists (a LogCapture needs the log to attach to).
// The log keeps its last 1,000 lines: plenty for one test's program.
#pragma once

#include <engine/log.hpp>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The texts logged so far, all of them or those of one level.
inline std::vector<std::string> logged(const engine::Log& log, std::optional<engine::LogLevel> level = {}) {
    std::vector<std::string> out;
    for (auto& line : log.recent())
        if (!level || line.level == *level) out.push_back(line.text);
    return out;
}

}  // namespace testsupport
