// Puts the player's chosen language in place for the scene that holds it: on
// creation (before any label starts and asks for its text) it reloads the
// shared text table of the language stored under "_language", or the
// service's default while none is stored, and writes the dropdown's index 0
// when no index is stored yet. Every scene with translated labels holds one.
#pragma once

#include <engine/behaviour.hpp>

class LocalisationLoader : public engine::Behaviour {
public:
    void onCreate() override;
};
