// What the play scene answers with, beyond the game's own effects: a jolt of
// the picture when several enemies die at once, and a flash of the screen in
// gold when a level is won and in red when the life runs out. It watches the
// game's state and changes none of it.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

class gameControl;
class playerLife;

namespace content {

class PlayFeedback : public engine::Behaviour {
public:
    engine::Image* flash = nullptr;  // a full-screen image, clear while idle
    float multiKillWindow = 0.3f;    // kills this close together count as one blow

    void onStart() override;
    void frameStep() override;

private:
    void startFlash(engine::Color c);

    gameControl* control_ = nullptr;
    playerLife* life_ = nullptr;
    int lastCount_ = 0;
    int recentKills_ = 0;
    float sinceKill_ = 1e9f;
    bool won_ = false, lost_ = false;
    engine::Color flashColour_{};
    float flashLeft_ = 0;
};

}  // namespace content
