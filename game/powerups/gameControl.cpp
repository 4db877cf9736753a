#include "powerups/gameControl.hpp"

#include "common/sounds.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>

const engine::MethodTable& gameControl::methods() const {
    return engine::methodTable<gameControl>({{"givegold", &gameControl::givegold}});
}

void gameControl::onStart() {
    levelSystem = engine().findFirst<levelManager>();
    myInventory = engine().findFirst<inventory>();
    theManager = engine().findFirst<AudioManager>();
    playSoundCount = 1;
}

void gameControl::frameStep() {
    if (enemyNumberTXT) enemyNumberTXT->text = engine::toText(enemyeCountNumber);
}

void gameControl::winSytem() {
    if (enemyeCountNumber > 0) return;
    if (EnemyBar) EnemyBar->setActive(false);
    if (levelTXT) levelTXT->setActive(false);
    if (winPanel) winPanel->setActive(true);
    if (levelSystem) levelSystem->levelComplete();
    schedule("givegold", 1.5f);
    if (goldAnim) goldAnim->setBool("play", true);
    int before = playSoundCount;
    playSoundCount = engine::wrap::sub(playSoundCount, 1);
    if (before == 1 && theManager) theManager->PlaySoundOne(sounds::win);
}

void gameControl::givegold() {
    if (myInventory) myInventory->ChangeGold(myInventory->levelGold);
}

void gameControl::fields(engine::FieldVisitor& v) const {
    v.field("enemyeCountNumber", enemyeCountNumber);
    v.field("enemyNumberTXT", enemyNumberTXT);
    v.field("EnemyBar", EnemyBar);
    v.field("winPanel", winPanel);
    v.field("levelTXT", levelTXT);
    v.field("playSoundCount", playSoundCount);
}
