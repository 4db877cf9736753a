// Small text helpers the services share: web addresses, header names, the
// blanks around a line.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine::detail {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Starts with http:// or https:// (any case) and has something after it.
inline bool hasWebScheme(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        return url.size() > scheme.size() && equalsIgnoringCase(url.substr(0, scheme.size()), scheme);
    };
    return starts("http://") || starts("https://");
}

// A web address that may be handed to a browser: a web scheme, and no spaces
// or control characters that could end it early or smuggle in another one.
inline bool isOpenableWebAddress(std::string_view url) {
    bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    return hasWebScheme(url) && clean;
}

inline bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The text without the characters `space` accepts at either end.
inline std::string_view trim(std::string_view s, bool (*space)(char) = isSpace) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace engine::detail
