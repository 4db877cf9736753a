// The settings file: any bytes are read without undefined behaviour, all of
// the file is taken or none of it, and a file that is taken reads the same
// again (its values are plain data).
#include "settings_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameSettings before;
    before.adsGameId = "before";
    GameSettings s = before;
    std::string why;
    const bool ok = parseSettings(text, s, why);
    if (ok != why.empty()) std::abort();
    if (!ok &&
        (s.adsGameId != before.adsGameId || s.timeEndpoint != before.timeEndpoint || s.storePath != before.storePath))
        std::abort();
    if (ok) {
        GameSettings again = before;
        if (!parseSettings(text, again, why) || again.adsGameId != s.adsGameId || again.storePath != s.storePath)
            std::abort();
    }
    return 0;
}
