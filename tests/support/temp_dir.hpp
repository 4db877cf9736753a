// Folders of a test's own under the system's temporary folder, gone with the
// object.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testsupport {

// An empty folder named from `prefix`, the process and the running test (if any).
class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string name = prefix + "-" + std::to_string(::getpid());
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
            std::string testName = test->name();
            for (char& c : testName)
                if (c == '/') c = '_';
            name += "-" + testName;
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A data folder for the localisation, with language files the test writes.
class LanguageFolder {
public:
    explicit LanguageFolder(const std::string& prefix) : dir_(prefix) {
        std::filesystem::create_directories(dir_ / "Languages");
    }
    // Writes Languages/<language>.txt, byte for byte.
    void write(const std::string& language, const std::string& text) const {
        std::ofstream(dir_ / "Languages" / (language + ".txt"), std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace testsupport
