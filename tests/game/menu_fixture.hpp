// Pieces the menu tests build their scenes from.
#pragma once

#include "menus/Quit.hpp"

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/engine.hpp>

#include <functional>
#include <utility>

// Runs a call inside the next frame, as a click on a button or a control would.
struct Soon : engine::Behaviour {
    std::function<void()> call;
    void frameStep() override {
        if (auto c = std::exchange(call, {})) c();
    }
};

// The main menu's Quit controller with its exit confirmation and the upgrade
// panel's animator.
inline Quit& addQuit(engine::Engine& e) {
    Quit& quit = e.createObject("Quit").add<Quit>();
    quit.exitm = &e.createObject("exitPanel");
    quit.upgradePanelAnim = &e.createObject("upgradePanel").add<engine::Animator>();
    return quit;
}
