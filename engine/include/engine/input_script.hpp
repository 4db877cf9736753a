// For front ends and tests.
// Scripted input and recordings share one text format: one event per line,
// "FRAME VERB ARGS"; blank lines and lines starting with '#' are ignored.
//
//   N press X Y   N move X Y   N release X Y
//                      the pointer, in pixels of the 540 x 960 reference
//                      screen from its top left corner
//   N click PATH       press and release at the centre of that interface
//                      element or scene object as it is on screen before
//                      frame N; PATH is its name and its parents' names from
//                      the root joined by '/'
//   N back             the back key
//   N key NAME [down|up]
//                      a key pressed and let go, or only going down or up:
//                      Up, Down, Left, Right, Enter, Space, Escape, Tab,
//                      Shift+Tab, Backspace, 1, 2, 3
//   N pad BUTTON [down|up]
//                      a gamepad's button: A, B, X, Y, LB, RB, Up, Down,
//                      Left, Right, Start, Back
//   N pad stick X Y    the left stick's tilt, x right and y up, -1 to 1
//   N focus lost       the game loses or gets back the focus (a phone's
//   N focus gained     home button, a minimised window): game time stops
//   N dt SECONDS       the time of frame N
//   N http URL STATUS [DATE]
//                      the answer to a request for URL reaches the game at the
//                      end of frame N: its status (0: none came) and "date" header
// Recordings open with header lines at frame 0:
//   0 option NAME [VALUE]   a command-line option of the recorded run
//   0 screen W H            the screen, in pixels
//   0 shake                 vibration shook the camera (a window's run)
// and end with the state they reached:
//   N hash HEX
//
// Events of frame N are handed to the engine just before frame N runs and
// take effect in its input step, as a person's pointer would. Texts (paths,
// addresses, values) escape a backslash as \\, control characters as \n, \r,
// \t or \xHH, and in an address a space as \x20.
#pragma once

#include <engine/input.hpp>
#include <engine/math.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

struct ScriptEvent {
    enum class Verb {
        Press,
        Move,
        Release,
        Click,
        Back,
        Key,
        Pad,
        Stick,
        FocusLost,
        FocusGained,
        FrameTime,
        Http,
        Option,
        Screen,
        Shake,
        Hash
    };
    std::uint64_t frame = 0;
    Verb verb = Verb::Back;
    Vec2 point{};                        // press, move, release: reference pixels from the top left
    std::string text;                    // click: the path; http: the address; option: its name; hash: its digits
    std::string value;                   // http: the date header ("" for none); option: its value
    bool hasValue = false;               // option: a value follows the name
    float seconds = 0;                   // dt
    int status = 0;                      // http
    int width = 0, height = 0;           // screen
    int line = 0;                        // the line it was read from (0 when made in code)
    Input::Key key = Input::Key::Enter;  // key, pad
    enum class Stroke { Tap, Down, Up } stroke = Stroke::Tap;  // key, pad
    Vec2 tilt{};                                               // stick
};

struct ParsedScript {
    std::vector<ScriptEvent> events;  // in the order of the lines
    std::string error;                // "line 3: ..." for the first bad line; empty when none
};
ParsedScript parseScript(std::string_view text);

// One line (without its newline) that parses back to the same event.
std::string formatEvent(const ScriptEvent& event);

// Reference pixels from the top left <-> the engine's screen pixels from the
// bottom left, for a screen of `screen` pixels (each axis stretched).
Vec2 referenceToScreen(Vec2 reference, Vec2 screen);
Vec2 screenToReference(Vec2 pixels, Vec2 screen);

// Hands an input event (press, move, release, click, back, key, pad, focus) to the
// engine. A click on an unknown path, or on an object that is hidden or off
// the screen, does nothing and returns false with `error` naming the path.
bool applyEvent(Engine& engine, const ScriptEvent& event, std::string& error);
bool isInputEvent(const ScriptEvent& event);

}  // namespace engine
