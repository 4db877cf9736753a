// For the game and content.
// A tag or object name that game code compares against, fixed when the game is
// built. Contact handlers compare the other side's tag with several of these
// on every physics step, for every overlapping pair of a crowd: the length is
// known up front, so most comparisons end there, and equal lengths compare a
// handful of bytes in place.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

class TagName {
public:
    constexpr TagName(const char* text) : text_(text), size_(std::char_traits<char>::length(text)) {}

    constexpr const char* c_str() const { return text_; }
    constexpr std::size_t size() const { return size_; }
    constexpr operator const char*() const { return text_; }
    constexpr operator std::string_view() const { return {text_, size_}; }

    friend bool operator==(const std::string& s, TagName t) {
        return s.size() == t.size_ && std::memcmp(s.data(), t.text_, t.size_) == 0;
    }
    friend bool operator==(std::string_view s, TagName t) {
        return s.size() == t.size_ && std::memcmp(s.data(), t.text_, t.size_) == 0;
    }

private:
    const char* text_;
    std::size_t size_;
};

}  // namespace engine
