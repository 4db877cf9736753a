/*
 * Synthesises the game's effects and its music loop in code, then hands them to the audio objects
 * of a scene. Each effect is a small recipe function listed in kEntries with its name and playing
 * volume. gameSound looks a name up there, renders the recipe on first use and keeps the clip;
 * addGameSounds does this for the whole table and fills an AudioManager. The music takes its own
 * path through levelLoop, levelMusic and addLevelMusic. Both paths meet in the mixer from
 * gameMixer, effects in its "SFX" group and music in "Music".
 */
#include "sounds.hpp"

#include "common/sounds.hpp"
#include "fx/MusicSwitch.hpp"
#include "menus/AudioManager.hpp"
#include "menus/soundManager.hpp"

#include <engine/engine.hpp>
#include <engine/synth.hpp>

#include <map>
#include <string>

namespace content {

using engine::synth::Wave;
using Synth = engine::synth::Sound;

namespace {

// Both layers start together. The blip drops from 520 to 90 Hz in 0.16 s and the noise lasts until
// 0.22 s, so the tail is noise alone. As in the other recipes, the volumes set the balance between
// layers: gameSound normalises the finished mix, and the loudness against other sounds comes from
// kEntries.
Synth enemyDeath() {
    // A crunchy pop: a falling square blip over a short burst of filtered noise.
    return Synth()
        .tone({.wave = Wave::Square,
               .frequency = 520,
               .endFrequency = 90,
               .duration = 0.16f,
               .volume = 0.35f,
               .envelope = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.5f, .release = 0.06f},
               .duty = 0.3f})
        .tone({.wave = Wave::Noise,
               .frequency = 6000,
               .endFrequency = 800,
               .duration = 0.22f,
               .volume = 0.4f,
               .envelope = {.attack = 0.001f, .decay = 0.08f, .sustain = 0.3f, .release = 0.1f},
               .lowpassHz = 3500});
}

// The noise stops at 0.12 s, so the second half of the sound is the ping alone, sliding down a
// fourth from 1760 to 1320 Hz.
Synth bulletSound() {
    // A shield cracking: bright noise with a glassy ping.
    return Synth()
        .tone({.wave = Wave::Noise,
               .frequency = 0,
               .duration = 0.12f,
               .volume = 0.35f,
               .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.2f, .release = 0.06f}})
        .tone({.wave = Wave::Triangle,
               .frequency = 1760,
               .endFrequency = 1320,
               .duration = 0.25f,
               .volume = 0.3f,
               .envelope = {.attack = 0.002f, .decay = 0.1f, .sustain = 0.3f, .release = 0.1f}});
}

// The layer volumes add up to 1.3, which is more than full scale; the normalising step in
// gameSound brings the mix back into range.
Synth rocketDeath() {
    // A big boom: low rumbling noise sweeping down.
    return Synth()
        .tone({.wave = Wave::Noise,
               .frequency = 1500,
               .endFrequency = 60,
               .duration = 0.7f,
               .volume = 0.8f,
               .envelope = {.attack = 0.003f, .decay = 0.25f, .sustain = 0.35f, .release = 0.3f},
               .lowpassHz = 1400})
        .tone({.wave = Wave::Sine, .frequency = 110, .endFrequency = 40, .duration = 0.6f, .volume = 0.5f});
}

// The slow attack of 0.05 s keeps the start soft, so the rise in pitch is heard as movement and
// not as a hit.
Synth rocketThrow() {
    // A launch whoosh rising.
    return Synth().tone({.wave = Wave::Noise,
                         .frequency = 400,
                         .endFrequency = 4000,
                         .duration = 0.35f,
                         .volume = 0.45f,
                         .envelope = {.attack = 0.05f, .decay = 0.1f, .sustain = 0.6f, .release = 0.15f},
                         .lowpassHz = 5000});
}

// Both layers have the same length and the same attack and release, so hiss and buzz swell and
// fade as one sound.
Synth rocketGoing() {
    // A steady engine hiss with a low buzz.
    return Synth()
        .tone({.wave = Wave::Noise,
               .frequency = 2500,
               .duration = 1.0f,
               .volume = 0.25f,
               .envelope = {.attack = 0.08f, .release = 0.2f},
               .lowpassHz = 2200})
        .tone({.wave = Wave::Saw,
               .frequency = 70,
               .duration = 1.0f,
               .volume = 0.12f,
               .envelope = {.attack = 0.08f, .release = 0.2f},
               .vibratoHz = 9,
               .vibratoDepth = 0.4f,
               .lowpassHz = 600});
}

Synth fiveX() {
    // A sparkling five-note run upward.
    Synth s;
    // Notes of a G major chord going up: G, B, D, G, B. The closing 2349 Hz is the next D, so the
    // run ends within the same chord.
    float notes[] = {784, 988, 1175, 1568, 1976};
    for (float f : notes)
        s.then({.wave = Wave::Square,
                .frequency = f,
                .duration = 0.07f,
                .volume = 0.25f,
                .duty = 0.25f,
                .lowpassHz = 7000});
    // Starts after the five short notes, at 5 * 0.07 = 0.35 s, and lasts as long as they did, for
    // 0.7 s in total.
    s.then({.wave = Wave::Triangle,
            .frequency = 2349,
            .duration = 0.35f,
            .volume = 0.3f,
            .envelope = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.4f, .release = 0.2f},
            .vibratoHz = 6,
            .vibratoDepth = 0.3f});
    return s;
}

// 331 Hz is 1 Hz above a pure fifth over 220, so the two saws never quite lock; their different
// vibrato rates (7 and 5 Hz) add to the wobble. The square is only a 0.2 s zap at the start, and
// it sounds again on each pass when the clip is looped.
Synth laser() {
    // A humming beam: detuned saws with a wobble, long enough to loop under the beam.
    return Synth()
        .tone({.wave = Wave::Saw,
               .frequency = 220,
               .duration = 1.2f,
               .volume = 0.22f,
               .envelope = {.attack = 0.02f, .release = 0.1f},
               .vibratoHz = 7,
               .vibratoDepth = 0.6f,
               .lowpassHz = 2400})
        .tone({.wave = Wave::Saw,
               .frequency = 331,
               .duration = 1.2f,
               .volume = 0.16f,
               .envelope = {.attack = 0.02f, .release = 0.1f},
               .vibratoHz = 5,
               .vibratoDepth = 0.5f,
               .lowpassHz = 2400})
        .tone({.wave = Wave::Square, .frequency = 1320, .endFrequency = 440, .duration = 0.2f, .volume = 0.2f});
}

Synth lightning() {
    // Crackling electricity: bursts of white noise with a buzzing low square.
    Synth s;
    // Odd bursts come 0.03 s late, which breaks the even rhythm: they start at 0, 0.16, 0.26,
    // 0.42, 0.52 and 0.68 s. Each lasts 0.07 s, so short gaps remain between them, and the volume
    // falls from 0.35 to 0.20.
    for (int i = 0; i < 6; ++i)
        s.tone({.wave = Wave::Noise,
                .frequency = 0,
                .duration = 0.07f,
                .volume = 0.35f - 0.03f * i,
                .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.2f, .release = 0.03f}},
               0.13f * static_cast<float>(i) + (i % 2 ? 0.03f : 0.0f));
    // Runs from the start for 0.9 s, under the bursts and past the last one, which ends at 0.75 s,
    // so the gaps are not silent.
    s.tone({.wave = Wave::Square,
            .frequency = 60,
            .duration = 0.9f,
            .volume = 0.15f,
            .duty = 0.15f,
            .vibratoHz = 13,
            .vibratoDepth = 1.0f,
            .lowpassHz = 900});
    return s;
}

// Falls three octaves, 880 to 110 Hz, over 1.2 s.
Synth slowTime() {
    // Time winding down: a long sine sweep falling with vibrato.
    return Synth().tone({.wave = Wave::Sine,
                         .frequency = 880,
                         .endFrequency = 110,
                         .duration = 1.2f,
                         .volume = 0.4f,
                         .envelope = {.attack = 0.02f, .release = 0.3f},
                         .vibratoHz = 4,
                         .vibratoDepth = 1.0f});
}

// The second note is a fifth above the first. The shimmer starts an octave above the first note
// and slides to an octave above the second, 990 to 1980 Hz.
Synth timePoweron() {
    // A power-up chime: two rising notes and a shimmer.
    return Synth()
        .then({.wave = Wave::Triangle, .frequency = 660, .duration = 0.09f, .volume = 0.35f})
        .then({.wave = Wave::Triangle, .frequency = 990, .duration = 0.09f, .volume = 0.35f})
        .then({.wave = Wave::Sine,
               .frequency = 1320,
               .endFrequency = 1980,
               .duration = 0.3f,
               .volume = 0.3f,
               .envelope = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.5f, .release = 0.15f}});
}

// Three notes of 0.12 s lead to a longer top note at 0.36 s, so the fanfare lasts 0.86 s.
Synth win() {
    // A bright fanfare: C E G C'.
    return Synth()
        .then({.wave = Wave::Square, .frequency = 523, .duration = 0.12f, .volume = 0.25f, .duty = 0.4f})
        .then({.wave = Wave::Square, .frequency = 659, .duration = 0.12f, .volume = 0.25f, .duty = 0.4f})
        .then({.wave = Wave::Square, .frequency = 784, .duration = 0.12f, .volume = 0.25f, .duty = 0.4f})
        .then({.wave = Wave::Triangle,
               .frequency = 1047,
               .duration = 0.5f,
               .volume = 0.4f,
               .envelope = {.attack = 0.005f, .decay = 0.15f, .sustain = 0.6f, .release = 0.25f},
               .vibratoHz = 5,
               .vibratoDepth = 0.2f});
}

// The pings climb G, C, E. The last is set off by an extra 0.02 s and is a little quieter.
Synth collect() {
    // Coins: quick high pings.
    return Synth()
        .then({.wave = Wave::Square, .frequency = 1568, .duration = 0.06f, .volume = 0.25f, .duty = 0.25f})
        .then({.wave = Wave::Square,
               .frequency = 2093,
               .duration = 0.18f,
               .volume = 0.25f,
               .envelope = {.attack = 0.002f, .decay = 0.08f, .sustain = 0.4f, .release = 0.08f},
               .duty = 0.25f})
        .then({.wave = Wave::Square, .frequency = 2637, .duration = 0.14f, .volume = 0.2f, .duty = 0.25f}, 0.02f);
}

// Steps down G, F, E flat, C in a minor key, then the last note sags on to the G below while it
// fades. The whole line takes 1.36 s.
Synth lose() {
    // A sad descending line.
    return Synth()
        .then({.wave = Wave::Triangle, .frequency = 392, .duration = 0.22f, .volume = 0.4f})
        .then({.wave = Wave::Triangle, .frequency = 349, .duration = 0.22f, .volume = 0.4f})
        .then({.wave = Wave::Triangle, .frequency = 311, .duration = 0.22f, .volume = 0.4f})
        .then({.wave = Wave::Triangle,
               .frequency = 262,
               .endFrequency = 196,
               .duration = 0.7f,
               .volume = 0.4f,
               .envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.6f, .release = 0.3f},
               .vibratoHz = 5,
               .vibratoDepth = 0.4f});
}

// Made in two stages. The two sweeps fill the first second; the third layer starts at 1 s, on the
// 440 Hz the saw has just reached, and holds it for 2 s more. The sound is therefore 3 s long, and
// the start offset must follow if the sweeps change length.
Synth reviveEffectSound() {
    // A rising shield hum with a sparkle on top; it plays while the barrier stands.
    return Synth()
        .tone({.wave = Wave::Saw,
               .frequency = 110,
               .endFrequency = 440,
               .duration = 1.0f,
               .volume = 0.25f,
               .envelope = {.attack = 0.1f, .release = 0.2f},
               .lowpassHz = 1800})
        .tone({.wave = Wave::Sine,
               .frequency = 880,
               .endFrequency = 1760,
               .duration = 1.0f,
               .volume = 0.2f,
               .envelope = {.attack = 0.3f, .release = 0.3f},
               .vibratoHz = 8,
               .vibratoDepth = 0.5f})
        .tone({.wave = Wave::Sine,
               .frequency = 440,
               .duration = 2.0f,
               .volume = 0.15f,
               .envelope = {.attack = 0.2f, .release = 0.6f},
               .vibratoHz = 3,
               .vibratoDepth = 0.3f},
              1.0f);
}

// Drops an octave in 0.05 s, short enough to be heard as a click and not as a note.
Synth button() {
    // A soft click.
    return Synth().tone({.wave = Wave::Sine,
                         .frequency = 1200,
                         .endFrequency = 600,
                         .duration = 0.05f,
                         .volume = 0.4f,
                         .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.3f, .release = 0.02f}});
}

// A low double buzz: not enough gold.
Synth refuse() {
    Synth s;
    // The second buzz starts at 0.12 s and the first ends at 0.09 s; the 0.03 s between them is
    // what makes it sound double.
    for (int i = 0; i < 2; ++i)
        s.tone({.wave = Wave::Square,
                .frequency = 140,
                .endFrequency = 110,
                .duration = 0.09f,
                .volume = 0.25f,
                .envelope = {.attack = 0.003f, .decay = 0.04f, .sustain = 0.5f, .release = 0.03f},
                .lowpassHz = 900},
               0.12f * static_cast<float>(i));
    return s;
}

// The launch: a rising whoosh.
Synth launch() {
    // The sine climbs two octaves, 220 to 880 Hz. The noise sweeps up to 4000 Hz but is filtered
    // at 2500, which dulls the top of the sweep.
    return Synth()
        .tone({.wave = Wave::Sine,
               .frequency = 220,
               .endFrequency = 880,
               .duration = 0.18f,
               .volume = 0.3f,
               .envelope = {.attack = 0.01f, .decay = 0.08f, .sustain = 0.5f, .release = 0.06f}})
        .tone({.wave = Wave::Noise,
               .frequency = 800,
               .endFrequency = 4000,
               .duration = 0.2f,
               .volume = 0.3f,
               .envelope = {.attack = 0.02f, .decay = 0.08f, .sustain = 0.4f, .release = 0.08f},
               .lowpassHz = 2500});
}

// A blade hit: a short metallic ring over a scrape.
Synth hit() {
    // The scrape is gone after 0.05 s, leaving the ring to sound alone for as long again.
    return Synth()
        .tone({.wave = Wave::Triangle,
               .frequency = 1480,
               .endFrequency = 1100,
               .duration = 0.1f,
               .volume = 0.35f,
               .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.3f, .release = 0.05f}})
        .tone({.wave = Wave::Noise,
               .frequency = 0,
               .duration = 0.05f,
               .volume = 0.25f,
               .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.2f, .release = 0.02f},
               .lowpassHz = 5000});
}

// A bounce off a wall: a soft low thud.
Synth wallBounce() {
    // A single sine falling an octave, with no noise layer, which keeps it soft.
    return Synth().tone({.wave = Wave::Sine,
                         .frequency = 180,
                         .endFrequency = 90,
                         .duration = 0.1f,
                         .volume = 0.5f,
                         .envelope = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.3f, .release = 0.04f}});
}

// An ordinary enemy beaten: a bright pop, shorter than the death crunch.
Synth smallKill() {
    // The sine enters 0.02 s after the square and ends at 0.12 s, against 0.22 s for enemyDeath.
    return Synth()
        .tone({.wave = Wave::Square,
               .frequency = 900,
               .endFrequency = 300,
               .duration = 0.08f,
               .volume = 0.25f,
               .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.4f, .release = 0.03f},
               .duty = 0.4f})
        .tone({.wave = Wave::Sine,
               .frequency = 1320,
               .duration = 0.1f,
               .volume = 0.3f,
               .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.3f, .release = 0.05f}},
              0.02f);
}

// The background loop: four bars at 120 beats a minute over A minor, F, C and
// G (8 s), with a kick, off-beat ticks, a pulsing bass, a soft pad and a
// triangle arpeggio. No tone rings past the end, so the loop joins cleanly.
Synth levelLoop() {
    // Seconds in a beat. Start times and the longer note lengths derive from it, but the drum and
    // bass lengths are fixed: at a faster tempo the 0.22 s bass notes would overlap once half a
    // beat is shorter than that.
    constexpr float beat = 0.5f;
    struct Chord {
        // An octave below the first of the chord's notes: 110 against 220 Hz for A minor.
        float root;      // bass, Hz
        float notes[3];  // pad and arpeggio, Hz
    };
    const Chord chords[4] = {
        {110.00f, {220.00f, 261.63f, 329.63f}},  // A minor
        {87.31f, {174.61f, 220.00f, 261.63f}},   // F
        {130.81f, {261.63f, 329.63f, 392.00f}},  // C
        {98.00f, {196.00f, 246.94f, 293.66f}},   // G
    };
    Synth s;
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        // Start of the bar in seconds: 0, 2, 4 and 6.
        const float t0 = 4 * beat * static_cast<float>(bar);
        // The pad holds each chord for the whole bar. The last one starts at 6 s and ends at 8 s,
        // exactly where the loop ends.
        for (float f : c.notes)
            s.tone({.wave = Wave::Sine,
                    .frequency = f,
                    .duration = 4 * beat,
                    .volume = 0.07f,
                    .envelope = {.attack = 0.3f, .decay = 0.4f, .sustain = 0.7f, .release = 0.5f},
                    .vibratoHz = 4,
                    .vibratoDepth = 0.08f},
                   t0);
        for (int b = 0; b < 4; ++b) {
            const float t = t0 + beat * static_cast<float>(b);
            // Kick on the first and third beats.
            if (b % 2 == 0)
                s.tone({.wave = Wave::Sine,
                        .frequency = 120,
                        .endFrequency = 45,
                        .duration = 0.25f,
                        .volume = 0.4f,
                        .envelope = {.attack = 0.002f, .decay = 0.12f, .sustain = 0.3f, .release = 0.1f}},
                       t);
            // The tick falls half a beat after the beat, 0.25 s on, between the two halves of the
            // kick and bass pattern.
            s.tone({.wave = Wave::Noise,
                    .frequency = 0,
                    .duration = 0.05f,
                    .volume = 0.06f,
                    .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.2f, .release = 0.02f}},
                   t + beat / 2);
            // Two bass notes a beat, the root and then its octave, such as 110 and 220 Hz. Each
            // lasts 0.22 s of a 0.25 s slot, which leaves the small gap that makes it pulse.
            for (int half = 0; half < 2; ++half)
                s.tone({.wave = Wave::Saw,
                        .frequency = half ? c.root * 2 : c.root,
                        .duration = 0.22f,
                        .volume = 0.22f,
                        .envelope = {.attack = 0.005f, .decay = 0.08f, .sustain = 0.6f, .release = 0.06f},
                        .lowpassHz = 700},
                       t + beat / 2 * static_cast<float>(half));
            // Up the chord and back, an octave higher, in sixteenths.
            const int order[4] = {0, 1, 2, 1};
            // Four notes of 0.125 s fill the beat; over A minor they are about 440, 523, 659 and
            // 523 Hz. The last note of the last bar starts at 7.875 s and ends at 8 s, so a longer
            // note here would lengthen the loop.
            for (int k = 0; k < 4; ++k)
                s.tone({.wave = Wave::Triangle,
                        .frequency = c.notes[order[k]] * 2,
                        .duration = beat / 4,
                        .volume = 0.1f,
                        .envelope = {.attack = 0.003f, .decay = 0.05f, .sustain = 0.5f, .release = 0.04f}},
                       t + beat / 4 * static_cast<float>(k));
        }
    }
    return s;
}

// Ties a name to its recipe. The recipe is a function pointer, so listing a sound costs nothing
// until gameSound calls it.
struct Entry {
    // Lookup key in gameSound, and also the name given to the clip and to the manager's Sound.
    const char* name;
    Synth (*make)();
    // Playing volume on the manager's Sound. It is not baked into the clip, which is normalised to
    // the same level as the others.
    float volume;
};

// A new effect needs a recipe and a row here. Names must differ: gameSound stops at the first
// match, so a second row with the same name would play the first one's clip.
const Entry kEntries[] = {
    {sounds::enemyDeath, enemyDeath, 0.8f},
    {sounds::bulletSound, bulletSound, 0.8f},
    {sounds::rocketDeath, rocketDeath, 0.9f},
    {sounds::rocketThrow, rocketThrow, 0.7f},
    {sounds::rocketGoing, rocketGoing, 0.5f},
    {sounds::fiveX, fiveX, 0.9f},
    {sounds::laser, laser, 0.7f},
    {sounds::lignhtning, lightning, 0.7f},
    {sounds::time, slowTime, 0.7f},
    {sounds::timePoweron, timePoweron, 0.8f},
    {sounds::win, win, 0.9f},
    {sounds::collect, collect, 0.9f},
    {sounds::lose, lose, 0.9f},
    {sounds::reviveEffectSound, reviveEffectSound, 0.8f},
    {sounds::button, button, 0.8f},
    {kRefuseSound, refuse, 0.7f},
    // Heard many times a level: below the music's level in the mix.
    {kLaunchSound, launch, 0.35f},
    {kHitSound, hit, 0.3f},
    {kWallBounceSound, wallBounce, 0.25f},
    {kSmallKillSound, smallKill, 0.35f},
};

}  // namespace

std::shared_ptr<engine::AudioMixer> gameMixer() {
    // One mixer for the program, like any other asset: a level set on the
    // menu's sliders still holds in the play scene.
    static const std::shared_ptr<engine::AudioMixer> mixer = [] {
        auto m = std::make_shared<engine::AudioMixer>();
        // The group names here are the ones addGameSounds and addLevelMusic ask for, so they have
        // to change together.
        m->exposeParameter("SFXVolume", m->addGroup("SFX"), engine::AudioMixer::decibels(), 0.0f);
        m->exposeParameter("MusicVolume", m->addGroup("Music"), engine::AudioMixer::decibels(), 0.0f);
        return m;
    }();
    return mixer;
}

// Returns the clip for a name, rendering it on the first request, or null if the name has no row
// in kEntries. std::less<> lets the map be searched with a string_view without building a string.
engine::ClipPtr gameSound(std::string_view name) {
    // Made once per program: every scene's audio manager shares the clips.
    static std::map<std::string, engine::ClipPtr, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    for (const Entry& e : kEntries)
        if (name == e.name) {
            // Normalising after the layers are mixed evens out the recipes, however many layers
            // they have.
            auto clip = e.make().normalise(0.9f).clip(e.name);
            made.emplace(e.name, clip);
            return clip;
        }
    // A miss is not stored, so an unknown name searches the table again each time.
    return nullptr;
}

// Appends one Sound for each row, so call it once for a manager; a second call would add the whole
// set again. The first call in a program renders every effect, and later ones reuse the clips.
void addGameSounds(AudioManager& manager) {
    // A mixer already set on the manager is kept, and must then have an "SFX" group of its own.
    if (!manager.audioMixer) manager.audioMixer = gameMixer();
    auto sfx = manager.audioMixer->group("SFX");
    for (const Entry& e : kEntries) {
        ::Sound s;
        s.audioMixerGroup = sfx;
        s.clipName = e.name;
        s.clip = gameSound(e.name);
        s.volume = e.volume;
        manager.sound.push_back(std::move(s));
    }
}

// Rendered on the first call and shared afterwards. The loop has no row in kEntries, so it is not
// among the manager's sounds.
engine::ClipPtr levelMusic() {
    static const engine::ClipPtr clip = levelLoop().normalise(0.9f).clip("levelSound");
    return clip;
}

// Puts the source and the two behaviours that use it on one object. Both are given the address of
// the same AudioSource, so they act on the same playback.
void addLevelMusic(engine::Engine& e, const AudioManager& manager) {
    auto& o = e.createObject("levelMusic");
    auto& source = o.add<engine::AudioSource>();
    source.clip = levelMusic();
    source.loop = true;
    source.playOnAwake = true;
    source.volume = 0.35f;
    // Falls back to the shared mixer when the manager has none, so the order of this call and
    // addGameSounds does not decide whether there is a mixer to play through.
    source.outputGroup = (manager.audioMixer ? manager.audioMixer : gameMixer())->group("Music");
    auto& music = o.add<soundManager>();
    music.levelSound = source.clip;
    music.source = &source;
    o.add<MusicSwitch>().source = &source;
}

}  // namespace content
