// Scenery shared by the scenes: the night sky, the drifting cloud layers, the
// flying saucers and the small behaviours that move them.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/material.hpp>
#include <engine/template.hpp>

class AudioManager;

namespace engine {
class Engine;
}

namespace content {

engine::TextureRef skyTexture();
// The sky's and the cloud layers' textures, made (once a program) ahead of
// the first scene that shows them.
void makeSkyTextures();

// What every scene starts with: the language loader, the inventory (one
// survives scene loads; a later copy removes itself), the audio manager with
// the game's sounds, the listener, and the camera over the play plane.
AudioManager& addSceneBasics(engine::Engine& e);
// The sky behind everything, and three cloud layers scrolling over it (the
// first by its own behaviour, the other two by its scroll calls).
void addSky(engine::Engine& e);

// Moves its object at a constant velocity (world units a second).
class Drift : public engine::Behaviour {
public:
    engine::Vec3 velocity{};
    void frameStep() override;
};

// A flying saucer crossing the sky and leaving.
engine::Template saucer(int style);
// Saucers of both styles wandering across the sky behind the menu's title.
void addSaucers(engine::Engine& e);

}  // namespace content
