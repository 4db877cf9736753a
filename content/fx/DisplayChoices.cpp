#include "fx/DisplayChoices.hpp"

#include "display.hpp"

#include <engine/engine.hpp>

namespace content {

void DisplayChoices::onStart() {
    if (panel) panel->setActive(false);
    show();
}

void DisplayChoices::frameStep() {
    // The back key closes the panel when it is open, as its button does.
    if (panel && panel->activeSelf() && engine().input().backPressed()) close();
}

void DisplayChoices::open() {
    if (panel) panel->setActive(true);
    show();
}

void DisplayChoices::close() {
    if (panel) panel->setActive(false);
}

void DisplayChoices::chooseTextSize(int step) { store(display::kTextSize, step); }
void DisplayChoices::setHighContrast(bool on) { store(display::kHighContrast, on ? 1 : 0); }
void DisplayChoices::setReducedMotion(bool on) { store(display::kReducedMotion, on ? 1 : 0); }

void DisplayChoices::store(const char* key, int value) {
    engine().store().setInt(key, value);
    display::apply(engine());
    show();
}

void DisplayChoices::show() {
    const display::Settings s = display::read(engine());
    // The chosen size is told by a rim round it, not by a colour alone.
    for (int i = 0; i < static_cast<int>(sizeMarks.size()); ++i)
        if (engine::SceneObject* mark = sizeMarks[static_cast<std::size_t>(i)]) mark->setActive(i == s.textSize);
    auto swap = [](engine::Button* on, engine::Button* off, bool value) {
        if (on) on->object().setActive(value);
        if (off) off->object().setActive(!value);
    };
    swap(contrastOn, contrastOff, s.highContrast);
    swap(motionOn, motionOff, s.reducedMotion);
}

}  // namespace content
