// Silences the background track while the game's sound switch is off, as the
// switch silences every other sound, and lets it play on when it is back on.
#pragma once

#include "economy/inventory.hpp"

#include <engine/audio.hpp>
#include <engine/behaviour.hpp>
#include <engine/engine.hpp>

namespace content {

class MusicSwitch : public engine::Behaviour {
public:
    engine::AudioSource* source = nullptr;

    void onStart() override { myInventory = engine().findFirst<inventory>(); }
    void frameStep() override {
        if (source && myInventory) source->mute = myInventory->soundValue != 0;
    }

private:
    inventory* myInventory = nullptr;
};

}  // namespace content
