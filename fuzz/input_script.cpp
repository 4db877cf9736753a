// The input-script reader: any bytes are read without undefined behaviour; a
// script is taken whole or (with a message naming its line) not at all; and
// every event it holds writes out as a line that reads back as that event.
#include <engine/input_script.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool same(const engine::ScriptEvent& a, const engine::ScriptEvent& b) {
    return a.frame == b.frame && a.verb == b.verb && a.point.x == b.point.x && a.point.y == b.point.y &&
           a.text == b.text && a.value == b.value && a.hasValue == b.hasValue && a.seconds == b.seconds &&
           a.status == b.status && a.width == b.width && a.height == b.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ParsedScript parsed = engine::parseScript(text);
    if (!parsed.error.empty()) {
        if (!parsed.events.empty() || !parsed.error.starts_with("line ")) std::abort();
        return 0;
    }
    for (const engine::ScriptEvent& e : parsed.events) {
        engine::ParsedScript again = engine::parseScript(engine::formatEvent(e));
        if (!again.error.empty() || again.events.size() != 1 || !same(again.events[0], e)) std::abort();
    }
    return 0;
}
