// The interface module: walks the UiRect objects in drawing order, hit-tests
// the pointer against images and controls (before the world is picked), runs
// the controls' press / drag / release, and builds the draw list the GL
// renderer turns into quads and text. Installed in every mode, headless too.
#pragma once

#include <engine/engine.hpp>
#include <engine/module.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <string>
#include <vector>

namespace engine {

// One thing to draw on the interface layer, in framebuffer pixels.
struct UiDrawItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    Rect rect;
    Color color{1, 1, 1, 1};
    // Quad
    const Sprite* sprite = nullptr;
    float fill = 1.0f;    // horizontal fill from the left
    float radius = 0.0f;  // corner radius, pixels
    // Text
    std::string text;
    float pixelSize = 0;
    TextAlign align = TextAlign::Center;
    bool rich = false, bold = false, italic = false, wrap = false, fit = false;
    Color shadow{0, 0, 0, 0};
    Color outline{0, 0, 0, 0};
};

class UiModule : public Module {
public:
    bool pointerPressed(Vec2 screen) override;
    void pointerMoved(Vec2 screen) override;
    void pointerReleased(Vec2 screen) override;
    void objectRemoved(SceneObject& object) override;
    void update() override;

    // Real time (seconds, unscaled and unsuspended) summed over the frames run:
    // the clock of the press guards.
    double clock() const { return clock_; }
    // Whether a guard over `control` (on its rect or a parent's) holds against
    // the press now held: it began before that rect was shown.
    bool guarded(const SceneObject& control) const;
    // Whether a guarded rect over `control` was shown less than its guard's time ago.
    bool settling(const SceneObject& control) const;
    // Presses and showings in the order they happened, so that one can tell
    // which came first within a frame too.
    std::uint64_t nextInOrder() { return ++order_; }

    // Objects carrying a live UiRect, in drawing order (bottom first).
    std::vector<SceneObject*> drawOrder() const;
    // Everything the interface shows this frame, bottom first.
    std::vector<UiDrawItem> drawList() const;
    // The object the pointer would hit at a screen position, or null; the
    // second form on a drawing order already at hand.
    SceneObject* hitTest(Vec2 screen) const;
    SceneObject* hitTest(Vec2 screen, const std::vector<SceneObject*>& order) const;
    // A live button, toggle, slider or dropdown is on the object.
    static bool isControl(const SceneObject& o);
    // The control a press on `o` belongs to (itself or a parent), or null.
    static SceneObject* controlOf(SceneObject* o);
    // The open dropdown list: its dropdown (0 for none) and its options' rects.
    ObjectId openDropdown() const { return openList().dropdown; }
    std::vector<Rect> openListItems() const { return openList().items; }

private:
    struct OpenList {
        ObjectId dropdown = 0;
        std::vector<Rect> items;
    };
    OpenList openList() const;
    void sliderTo(Slider& slider, const Rect& rect, Vec2 screen);

    ObjectId pressed_ = 0;  // the control object the press went to
    int pressedItem_ = -1;  // an open dropdown's option under the press
    ObjectId openDropdown_ = 0;
    double clock_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t pressOrder_ = 0;  // when the last press began
    // Whether a press that began at `pressOrder` is refused by a guard over `control`.
    bool refuses(const SceneObject& control, std::uint64_t pressOrder) const;
};

}  // namespace engine
