// A page's address, which anyone can send a player: any text is read without
// undefined behaviour or an escaping exception; it is taken or refused with a
// message, and what it takes never names a file, a store or another origin.
#include <engine/launch.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LaunchParse p = engine::parsePageAddress(text, "https://game.example");
    if (!p.launch) {
        if (p.message.empty()) std::abort();
        return 0;
    }
    const engine::Launch& l = *p.launch;
    if (!l.fromPage || l.headless || !l.store.empty() || !l.settings.empty() || !l.dump.empty() ||
        !l.screenshot.empty() || !l.logFile.empty() || !l.recordPath.empty() || l.windowWidth != 0)
        std::abort();
    for (const std::string* address : {&l.input, &l.replay}) {
        const std::string& a = *address;
        if (a.starts_with("//")) std::abort();
        auto colon = a.find(':'), slash = a.find_first_of("/?#");
        bool scheme = colon != std::string::npos && (slash == std::string::npos || colon < slash);
        if (scheme && !a.starts_with("https://game.example/")) std::abort();
    }
    return 0;
}
