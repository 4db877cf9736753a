// The network clock's date header: any text is parsed without undefined
// behaviour, and a text that parses is exactly the form it formats back to.
#include <engine/dates.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto at = engine::parseHttpDate(text)) {
        if (engine::formatHttpDate(*at) != text) std::abort();
        // The chest's counting: the difference of two dates and its parts.
        const engine::TimeSpan span = *at - engine::DateTime{};
        if (span.hours() < -23 || span.hours() > 23 || span.minutes() < -59 || span.minutes() > 59) std::abort();
    }
    return 0;
}
