/*
 * Plays fixed clips as one-shots through a shared source, each from a small method that does
 * nothing when the source is null. The method table exposes them by name.
 */
#include "menus/soundManager.hpp"

// The misspelt strings are the names callers use, so renaming a method must leave its string alone
// or change every caller too.
const engine::MethodTable& soundManager::methods() const {
    return engine::methodTable<soundManager>({
        {"rewardGoldSoundPlay", &soundManager::rewardGoldSoundPlay},
        {"WinSonudPlay", &soundManager::WinSonudPlay},
        {"loseSonudPlay", &soundManager::loseSonudPlay},
        {"collectSonudPlay", &soundManager::collectSonudPlay},
        {"enamyDieSoundPlay", &soundManager::enamyDieSoundPlay},
        {"lightningSoundPlay", &soundManager::lightningSoundPlay},
    });
}

// Only assigns the level clip to the source; no playback is started here.
void soundManager::onStart() {
    if (source) source->clip = levelSound;
}

void soundManager::rewardGoldSoundPlay() {
    if (source) source->playOneShot(rewardGoldSound);
}
void soundManager::WinSonudPlay() {
    if (source) source->playOneShot(winSound);
}
void soundManager::loseSonudPlay() {
    if (source) source->playOneShot(loseSound);
}
void soundManager::collectSonudPlay() {
    if (source) source->playOneShot(collectSound);
}
void soundManager::enamyDieSoundPlay() {
    if (source) source->playOneShot(enamyDieSound);
}
// Bound in the scenes like the others, but it plays nothing.
void soundManager::lightningSoundPlay() {}
