// A recording as a replay reads it: any bytes are read without undefined
// behaviour, and whatever is taken stays within what a replay can play: a
// screen no window exceeds, frame times within the engine's cap, frames
// within a run's length, a hash of 16 hexadecimal digits.
#include <engine/engine.hpp>
#include <engine/input_script.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Verb = engine::ScriptEvent::Verb;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ParsedScript parsed = engine::parseScript(text);
    if (!parsed.error.empty() && !parsed.events.empty()) std::abort();
    for (const engine::ScriptEvent& e : parsed.events) {
        if (e.frame > 2147483647u || e.line < 1) std::abort();
        switch (e.verb) {
            case Verb::Screen:
                if (e.frame != 0 || e.width < 1 || e.height < 1 || e.width > 16384 || e.height > 16384) std::abort();
                break;
            case Verb::FrameTime:
                if (!(e.seconds >= 0 && e.seconds <= engine::Engine::kMaxFrameTime)) std::abort();
                break;
            case Verb::Option:
                if (e.frame != 0 || !e.text.starts_with("--")) std::abort();
                break;
            case Verb::Hash:
                if (e.text.size() != 16) std::abort();
                break;
            case Verb::Http:
                if (e.status < 0 || e.status > 999 || e.text.empty()) std::abort();
                break;
            default: break;
        }
    }
    return 0;
}
