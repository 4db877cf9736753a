// The game's sounds, made by the synthesiser: one clip per name the game
// plays, the mixer with its two exposed volumes, and the audio manager's
// entries for a scene.
#pragma once

#include <engine/audio.hpp>

#include <memory>
#include <string_view>

namespace engine {
class Engine;
}

class AudioManager;

namespace content {

// The scenes' own sounds beside the game's: a press the shop cannot take,
// and the core action (the launch, a blade hit, a bounce off a wall, an
// ordinary enemy's kill), quieter than the game's effects since they come often.
inline constexpr const char* kRefuseSound = "refuse";
inline constexpr const char* kLaunchSound = "launch";
inline constexpr const char* kHitSound = "hit";
inline constexpr const char* kWallBounceSound = "wallBounce";
inline constexpr const char* kSmallKillSound = "smallKill";

// Master, with "SFX" and "Music" groups; "SFXVolume" and "MusicVolume" are in
// decibels (0 is full, -80 silent), as the settings sliders give them.
std::shared_ptr<engine::AudioMixer> gameMixer();
// The clip for one of the game's sound names (null for an unknown name).
engine::ClipPtr gameSound(std::string_view name);
// Fills an audio manager with an entry for every sound the game plays.
void addGameSounds(AudioManager& manager);
// The looping background track, made once per program.
engine::ClipPtr levelMusic();
// An object that plays the background track from the start of the scene, in
// the manager's "Music" group, through a soundManager holding it as its
// level sound.
void addLevelMusic(engine::Engine& e, const AudioManager& manager);

}  // namespace content
