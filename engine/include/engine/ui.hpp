// For the game and content.
// The user interface: screen rectangles and the controls that live in them.
//
// Layout: a UiRect places its object in its parent's rect (the nearest parent
// object with a UiRect, else the screen). Sizes and offsets are in reference
// pixels of a 540 x 960 portrait screen; the window scales them by
// min(width / 540, height / 960) so that the interface fits any window.
// Panels are plain scene objects: activate or deactivate them.
//
// Drawing and hit testing follow the hierarchy: parents before children,
// siblings in order, root objects by `layer` then creation. The pointer hits
// the topmost image or control first; a press on the interface never reaches
// the world behind it.
//
// Controls read their fields when drawn or pressed, so recipes may set them
// after add(). Handlers run on the main thread during the frame's input step.
//
// A rect with a press guard does not take a press that began before it was
// shown: a finger held down on what was there before must not land on one of
// its buttons when it lifts. A press that begins once it is on the screen is
// taken at once. While such an earlier press is still held (for the guard's
// time) its controls are drawn dimmed, so that the player sees why.
#pragma once

#include <engine/component.hpp>
#include <engine/material.hpp>
#include <engine/math.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A screen rectangle in framebuffer pixels, origin bottom left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class UiRect : public Component {
public:
    static constexpr float kReferenceWidth = 540.0f;
    static constexpr float kReferenceHeight = 960.0f;

    UiRect() = default;
    // Anchored at a point `to` of the parent, `extent` reference pixels, the
    // pivot at the same point of this rect, moved by `shift`.
    UiRect(Anchor to, Vec2 extent, Vec2 shift = {}) { anchor(to, extent, shift); }

    // Fractions of the parent rect (0,0 bottom left; 1,1 top right). Equal
    // min and max anchor a point; different ones stretch between them.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // the point of this rect that `offset` places
    Vec2 offset{};           // from the anchor point, reference pixels
    Vec2 size{100, 100};     // reference pixels, added to the stretch
    int layer = 0;           // root rects only: higher layers are drawn above
    // Above 0, the controls inside never take a press that began before this
    // rect was last shown; for this many seconds of real time after the
    // showing they look unpressable while such a press is held, and the rect
    // counts as settling (panelSettling). Being made (a scene starting) is not
    // being shown: the guard holds when it is shown in a later frame than the
    // one it was made in.
    float pressGuard = 0.0f;
    // The keys' focus starts on this control (the screen's main action).
    bool focusFirst = false;

    void anchor(Anchor a, Vec2 size, Vec2 offset = {});
    // Fill the parent, `inset` reference pixels in from every edge.
    void stretch(float inset = 0.0f);

    // Where the rect lies this frame, in framebuffer pixels.
    Rect screenRect() const;
    // Framebuffer pixels per reference pixel for the current screen.
    static float scale(Vec2 screen);

protected:
    void onAttach() override;
    void onLiveChanged(bool live) override;

private:
    friend class UiModule;
    double shownAt_ = -1e30;          // the interface's real-time clock when last shown
    std::uint64_t shownInOrder_ = 0;  // where the last showing falls among presses and showings
    std::uint64_t madeInFrame_ = 0;
};

// Whether the pointer is held by a press that began before the guarded rect
// of `control` (or of a parent) was shown, within the guard's time: its
// release will not be taken by `control`, which is drawn dimmed meanwhile.
bool pressGuarded(const SceneObject& control);
// Whether the guarded rect of `control` or of a parent was shown less than its
// guard's time ago: the panel is still arriving. Bots and scripts wait for it
// to settle, as people do, though a press would be taken.
bool panelSettling(const SceneObject& control);
// Whether the pointer would reach `panel` (or something in it) at its centre:
// it is shown and no other part of the interface lies over it there.
bool uncovered(const SceneObject& panel);

// A sprite: part of a texture.
struct Sprite {
    TextureRef texture;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
};
using SpriteRef = std::shared_ptr<const Sprite>;
SpriteRef makeSprite(TextureRef texture);

// A filled rectangle: a colour, optionally a sprite, rounded corners, and a
// horizontal fill from the left (bars, countdowns).
class Image : public Component {
public:
    Image() = default;
    explicit Image(Color tint, SpriteRef picture = nullptr) : color(tint), sprite(std::move(picture)) {}

    Color color{1, 1, 1, 1};
    SpriteRef sprite;
    float fillAmount = 1.0f;    // 0..1 of the width, from the left
    float cornerRadius = 0.0f;  // reference pixels
    bool raycastTarget = true;  // takes the pointer (blocks what is behind)
};

// Change or click handlers, called in the order added. A handler may add
// handlers; those wait for the next call.
template <class... Args>
class HandlerList {
public:
    void add(std::function<void(Args...)> handler) { list_.push_back(std::move(handler)); }
    void clear() { list_.clear(); }
    std::size_t size() const { return list_.size(); }
    void call(Args... args) const {
        auto list = list_;
        for (auto& h : list)
            if (h) h(args...);
    }

private:
    std::vector<std::function<void(Args...)>> list_;
};

// A button: tints the Image on its object by state and calls its click
// handlers, in the order added, when the pointer is pressed and released on it
// while it is interactable.
class Button : public Component {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.55f};
    // The back key presses it while a press could reach it (a panel's way out).
    bool backControl = false;
    // The number key (1 to 3, or a gamepad's shoulder button) that presses it; 0 for none.
    int shortcut = 0;

    void addClickHandler(std::function<void()> handler) { handlers_.add(std::move(handler)); }
    // Called instead when a click reaches the button while it is not
    // interactable, so that the screen can answer (a shake, a sound).
    void addRefusedHandler(std::function<void()> handler) { refused_.add(std::move(handler)); }
    void removeAllHandlers() {
        handlers_.clear();
        refused_.clear();
    }
    std::size_t handlerCount() const { return handlers_.size(); }
    // What a click does: the handlers in order, or, when the button is not
    // interactable, the refused handlers.
    void click();
    bool held() const { return held_; }
    Color tint() const;

private:
    friend class UiModule;
    HandlerList<> handlers_;
    HandlerList<> refused_;
    bool held_ = false;
};

// A switch: a click flips it. The Image on its object is the box; a check is
// drawn inside it while on.
class Toggle : public Component {
public:
    bool interactable = true;
    Color checkColor{0.2f, 0.75f, 0.45f, 1};

    bool isOn() const { return on_; }
    // Changing the state calls the change handlers with the new state.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { on_ = on; }
    void addChangeHandler(std::function<void(bool)> handler) { handlers_.add(std::move(handler)); }
    void removeAllHandlers() { handlers_.clear(); }

private:
    bool on_ = false;
    HandlerList<bool> handlers_;
};

// A horizontal slider: a track, a fill up to the value and a round knob.
// Pressing or dragging on it sets the value from the pointer.
class Slider : public Component {
public:
    bool interactable = true;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Color trackColor{0.18f, 0.2f, 0.28f, 1};
    Color fillColor{0.35f, 0.6f, 1.0f, 1};
    Color knobColor{1, 1, 1, 1};

    float value() const { return value_; }
    // Clamped to [minValue, maxValue]; a change calls the handlers.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void addChangeHandler(std::function<void(float)> handler) { handlers_.add(std::move(handler)); }
    void removeAllHandlers() { handlers_.clear(); }
    // The value as a fraction 0..1 of the track.
    float normalized() const;

private:
    float clampValue(float v) const;
    float value_ = 0.0f;
    HandlerList<float> handlers_;
};

// A dropdown: shows the chosen option; a click opens the list of options below
// it and a click on an option chooses it.
class Dropdown : public Component {
public:
    bool interactable = true;
    std::vector<std::string> options;
    Color boxColor{0.95f, 0.95f, 0.97f, 1};
    Color textColor{0.1f, 0.1f, 0.14f, 1};
    Color highlightColor{0.35f, 0.6f, 1.0f, 1};
    float fontSize = 28.0f;      // reference pixels
    float cornerRadius = 10.0f;  // reference pixels

    int value() const { return value_; }
    // A change of value calls the handlers added so far with the new value;
    // setting the value it already has calls nothing. Out-of-range values are
    // clamped to the options.
    void setValue(int v);
    void setValueWithoutNotify(int v);
    void addChangeHandler(std::function<void(int)> handler) { handlers_.add(std::move(handler)); }
    void removeAllHandlers() { handlers_.clear(); }
    bool isOpen() const { return open_; }

private:
    friend class UiModule;
    int clampValue(int v) const;
    int value_ = 0;
    bool open_ = false;
    HandlerList<int> handlers_;
};

}  // namespace engine
