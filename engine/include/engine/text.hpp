// For the game and content.
// TextLabel: a line or block of text in DejaVu Sans.
//
// On an object with a UiRect it is a screen label: laid out inside the rect,
// fontSize in reference pixels (see ui.hpp), word-wrapped when `wrap` is on.
// On any other object it is a world label: drawn facing the camera at the
// object's position, fontSize in world units times the object's scale (an
// enemy's hit points), hidden by whatever stands in front of it. World labels
// are drawn far to near, so where they crowd together the nearest one is on
// top, whole; an outline keeps each one readable over the others.
//
// Rich text (when richText is on) understands <b>, <i>, <color=#rrggbb> (or
// #rrggbbaa) and <size=n>, each closed by its </...> tag; anything else is shown
// as written.
#pragma once

#include <engine/component.hpp>
#include <engine/math.hpp>

#include <string>

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class TextLabel : public Component {
public:
    TextLabel() = default;
    explicit TextLabel(std::string shown, float size = 32.0f) : text(std::move(shown)), fontSize(size) {}

    std::string text;  // UTF-8
    Color color{1, 1, 1, 1};
    float fontSize = 32.0f;
    bool richText = false;
    bool bold = false;
    bool italic = false;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;           // screen labels: break lines between words at the rect's width
    bool fit = true;            // screen labels: drawn smaller (to half size at most) until the text fits the rect
    Color shadow{0, 0, 0, 0};   // a soft drop shadow when its alpha is above 0
    Color outline{0, 0, 0, 0};  // a rim round every glyph when its alpha is above 0
};

}  // namespace engine
