// The names keys go by in scripts and recordings.
#include <engine/input.hpp>

#include <array>

namespace engine {

namespace {
using Key = Input::Key;
struct Named {
    Key key;
    std::string_view name;
};
// keyName() indexes this table by the key's numeric value, so the entries must stand in the order
// of the Key enumeration.
constexpr std::array<Named, Input::kKeyCount> kNames{{
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Enter, "Enter"},
    {Key::Space, "Space"},
    {Key::Escape, "Escape"},
    {Key::Tab, "Tab"},
    {Key::ShiftTab, "Shift+Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::PadA, "A"},
    {Key::PadB, "B"},
    {Key::PadX, "X"},
    {Key::PadY, "Y"},
    {Key::PadLB, "LB"},
    {Key::PadRB, "RB"},
    {Key::PadUp, "Up"},
    {Key::PadDown, "Down"},
    {Key::PadLeft, "Left"},
    {Key::PadRight, "Right"},
    {Key::PadStart, "Start"},
    {Key::PadBack, "Back"},
}};
}  // namespace

std::string_view Input::keyName(Key key) { return kNames[static_cast<std::size_t>(key)].name; }

// `pad` is needed because some names occur twice: "Up" is Key::Up without it and Key::PadUp with
// it. The match is exact, including case, and `key` is left alone when nothing matches.
bool Input::keyNamed(std::string_view name, bool pad, Key& key) {
    for (const Named& n : kNames)
        if (isPad(n.key) == pad && n.name == name) {
            key = n.key;
            return true;
        }
    return false;
}

}  // namespace engine
