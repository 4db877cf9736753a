#include "fx/ActionSounds.hpp"

#include "sounds.hpp"

#include "common/tags.hpp"
#include "menus/AudioManager.hpp"
#include "player/playerContoller.hpp"

#include <engine/engine.hpp>

namespace content {

namespace {

// Restarted rather than overlapped: a crowd cut in one sweep sounds as one
// hit, where a dozen copies of the clip at once would drown the music.
void play(const char* name) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(name);
}

}  // namespace

void HeroSounds::onStart() {
    hero_ = object().get<playerContoller>();
    couldShoot_ = hero_ && hero_->permission;
}

void HeroSounds::frameStep() {
    sinceBounce_ += frameTime();
    if (!hero_) return;
    // The release takes the permission away; the return takes it too, but
    // only while the hero is being pulled back.
    if (couldShoot_ && !hero_->permission && !hero_->back && !hero_->gameOver) play(kLaunchSound);
    couldShoot_ = hero_->permission;
}

void HeroSounds::onCollision(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag != tags::leftBlock && tag != tags::topBlock && tag != tags::rightBlock) return;
    if (sinceBounce_ < bounceSpacing) return;
    sinceBounce_ = 0;
    play(kWallBounceSound);
}

void EnemySounds::frameStep() {
    if (killed_ || !dead || !dead()) return;
    killed_ = true;
    play(kSmallKillSound);
}

void EnemySounds::onTriggerEnter(const engine::Contact& contact) {
    if (contact.tag() == tags::blade) play(kHitSound);
}

}  // namespace content
