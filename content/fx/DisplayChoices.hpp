// The Display panel's controls: the text size (three steps), high contrast,
// reduced motion and full screen. A press stores the choice and applies it to
// the scene at once (the window follows the stored full screen itself); the
// panel shows what is chosen, and closes by its button or the back key.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <array>

namespace content {

class DisplayChoices : public engine::Behaviour {
public:
    engine::SceneObject* panel = nullptr;  // the panel's root, hidden while closed
    std::array<engine::Button*, 3> sizes{};
    std::array<engine::SceneObject*, 3> sizeMarks{};  // shown round the size chosen
    // Each switch: "on" shown while the setting is on (a press turns it off),
    // "off" while it is off.
    engine::Button* contrastOn = nullptr;
    engine::Button* contrastOff = nullptr;
    engine::Button* motionOn = nullptr;
    engine::Button* motionOff = nullptr;
    engine::Button* fullscreenOn = nullptr;
    engine::Button* fullscreenOff = nullptr;

    void open();
    void close();
    void chooseTextSize(int step);
    void setHighContrast(bool on);
    void setReducedMotion(bool on);
    void setFullscreen(bool on);
    // The stored full screen, else the window's own (its kept place, the
    // page's default); off without a window.
    bool fullscreen() const;

    void onStart() override;
    void frameStep() override;

private:
    void store(const char* key, int value);
    void show();
};

}  // namespace content
