// For front ends.
// Reading a text file that comes from outside the game (settings, language
// texts, scripts, recordings) in bounded memory. Only a regular file is read;
// a directory, a device or a FIFO is refused by its type before any byte is
// taken, and a file longer than the caller's limit is refused without being
// held whole. Callers put the error after the file's name in one line.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct TextFile {
    std::string text;
    std::string error;     // empty when `text` holds the whole file
    bool missing = false;  // nothing is at the path (error says so too)
};

// The whole of `path`, when it is a regular file of at most `maxBytes` bytes.
TextFile readTextFile(const std::string& path, std::size_t maxBytes);

// A size as a person reads it: "64 KiB", "16 MiB", "300 bytes".
std::string byteSizeText(std::size_t bytes);

}  // namespace engine
