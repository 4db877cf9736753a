// A language file and a language name: the first line of the input is the
// name asked for, the rest the file's text. Nothing reaches undefined
// behaviour; every line is a text, skipped or a comment; and a name that is
// taken can only be a plain file name inside the Languages folder.
#include "services/language_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view name = cut == std::string_view::npos ? std::string_view() : input.substr(0, cut);
    const std::string_view file = cut == std::string_view::npos ? input : input.substr(cut + 1);

    int lastSkipped = 0;
    const engine::LanguageTable table = engine::readLanguageFile(file, [&](int line) {
        if (line <= lastSkipped) std::abort();  // each line once, in order
        lastSkipped = line;
    });
    for (const auto& [key, value] : table) {
        if (key.empty() || key.front() == ' ' || key.back() == ' ' || key.find('\n') != std::string::npos) std::abort();
        if (key.find('=') != std::string::npos) std::abort();  // the first = ends the key
    }
    if (engine::isPlainLanguageName(name) && (name.empty() || name.find_first_of("/\\.") != std::string_view::npos ||
                                              name.find('\0') != std::string_view::npos))
        std::abort();
    return 0;
}
