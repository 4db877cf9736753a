// A language file and a language name: the first line of the input is the
// name asked for, the rest the file's bytes. Nothing reaches undefined
// behaviour; a name that is taken never leaves the Languages folder.
#include <engine/localisation.hpp>
#include <engine/log.hpp>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bladefling-fuzz-language-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "Languages");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view name = cut == std::string_view::npos ? std::string_view("Fuzz") : input.substr(0, cut);
    const std::string_view file = cut == std::string_view::npos ? input : input.substr(cut + 1);
    std::ofstream(folder() / "Languages" / "Fuzz.txt", std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<std::streamsize>(file.size()));

    engine::LogCapture quiet;
    engine::Localisation texts({.dataFolder = folder().string(), .defaultLanguage = "Fuzz"});
    if (texts.language() != "Fuzz") std::abort();  // the file itself is always readable
    for (const std::string& key : texts.keys())
        if (!texts.text(key)) std::abort();
    if (texts.load(name)) {
        // A name that loads is a plain file name inside Languages/.
        if (name.empty() || name.find_first_of("/\\.") != std::string_view::npos || name.find('\0') != std::string_view::npos)
            std::abort();
    }
    return 0;
}
