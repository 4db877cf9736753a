// The game and content reach the engine only through the headers written for
// them: never a front end's (the window, the platform's set-up, the headless
// runtime, recordings and scripts), the tests' door into the engine, its detail
// headers or a header of its sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Layers, GameAndContentIncludeOnlyTheHeadersWrittenForThem) {
    const fs::path root = BLADEFLING_SOURCE_DIR;
    const std::set<std::string> notForThem{"engine/window.hpp",    "engine/platform.hpp",     "engine/headless.hpp",
                                           "engine/recording.hpp", "engine/input_script.hpp", "engine/testing.hpp",
                                           "engine/testing_gl.hpp"};
    const std::regex include(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
    int files = 0;
    for (const char* layer : {"game", "content"}) {
        for (auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".hpp") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string header = m[1].str();
                const bool ownHeader = fs::exists(root / "game" / header) || fs::exists(root / "content" / header);
                EXPECT_FALSE(notForThem.contains(header)) << entry.path() << " includes " << header;
                EXPECT_FALSE(header.starts_with("engine/detail/")) << entry.path() << " includes " << header;
                EXPECT_FALSE(!ownHeader && fs::exists(root / "engine/src" / header))
                    << entry.path() << " includes the engine's own " << header;
            }
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
