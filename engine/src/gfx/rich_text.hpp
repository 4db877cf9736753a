// The rich-text subset of text labels: <b>, <i>, <color=#rrggbb[aa]> (or a few
// colour names) and <size=n>, each closed by its own </tag>; tags nest. A tag
// that is not one of these, or is malformed, is kept as plain text.
#pragma once

#include <engine/math.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::gfx {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color{};
    float size = 0;  // 0: the label's own size
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Runs of uniformly styled text; neighbouring runs always differ in style.
std::vector<TextRun> parseRichText(std::string_view source);

}  // namespace engine::gfx
