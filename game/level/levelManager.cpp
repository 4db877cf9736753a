/*
 * Configures levels and carries the player from one to the next without reloading the scene.
 * Starting a level goes through levelSystem, which applies the ladder, the star roll, the caption
 * and the level's row, writing most results into the spawner and the enemy total into gameControl.
 * levelComplete lowers play and stores the next number; collect or rewardCollect then closes the
 * win panel and shows the play button, and tobToPlay configures that next level and raises play.
 * The give2x flag is shared by the reward and the panel's look, so rewardedSystem has to run after
 * it changes.
 */
#include "level/levelManager.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "economy/storedKeys.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelTable.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/random.hpp>

const engine::MethodTable& levelManager::methods() const {
    return engine::methodTable<levelManager>({{"animReset", &levelManager::animReset}});
}

void levelManager::onCreate() {
    engine::SceneObject* caption = engine().findByName(names::levelTXT);
    levelTXT = caption ? caption->get<engine::TextLabel>() : nullptr;
    firstopen = engine().store().getInt(keys::levelfirst);
    engine().log().message("durum sayisi: " + engine::toText(firstopen));
    firstopensys();
}

void levelManager::firstopensys() {
    // Zero marks a first opening. Storing 1 afterwards keeps the panel from opening here again for
    // as long as the stored value stays.
    if (firstopen != 0) return;
    if (tutorialPanel) tutorialPanel->setActive(true);
    firstopen = 1;
    engine().store().setInt(keys::levelfirst, 1);
    engine().log().message("level ici first open");
}

void levelManager::onStart() {
    // The spawner and gameControl must be found before levelSystem runs, because it writes the
    // counts, the interval and the enemy total through these pointers and skips those writes while
    // they are null.
    enemeyCont = engine().findFirst<enemySpawner>();
    gmControl = engine().findFirst<gameControl>();
    life = engine().findFirst<playerLife>();
    levelCont = engine().store().getInt(keys::level);
    play = true;
    give2x = true;
    levelSystem();
    myInventroy = engine().findFirst<inventory>();
    theManager = engine().findFirst<AudioManager>();
    // After the level is configured: a boss level started from the scene gets
    // these hit points whatever its row says.
    bossOneHealdt = 10000;
}

void levelManager::frameStep() {
    if (!enemeyCont) enemeyCont = engine().findFirst<enemySpawner>();
}

void levelManager::levelSystem() {
    // The ladder goes first so that the row can override it: a block entry replaces the ladder's
    // block hit points, and an obstacle entry switches on what the ladder step has just switched
    // off.
    difficulty();
    starSpawn();
    if (levelTXT) levelTXT->text = "Level: " + engine::toText(levelCont);
    // Rows exist for 0 to 171. At level 172 the ladder, star roll and caption still apply, but no
    // row does, so the spawner's counts stay as they are.
    if (levelCont >= 0 && levelCont < levels::kLevelCount) applyRow(levelCont);
}

void levelManager::applyRow(int level) {
    const levels::LevelRow& row = levels::levelRow(level);
    enemySpawner* s = enemeyCont;
    bool counts = false;
    for (const levels::LevelEntry& e : row.entries) {
        using K = levels::LevelKey;
        // Stays null for entries that are not spawner counts, and for all entries while there is
        // no spawner; the write after the switch is then skipped.
        int* count = nullptr;
        switch (e.key) {
            case K::N: count = s ? &s->spawnCont : nullptr; break;
            case K::R: count = s ? &s->redSpawnCont : nullptr; break;
            case K::P: count = s ? &s->purpbleSpawnCont : nullptr; break;
            case K::B: count = s ? &s->blueSpawnCont : nullptr; break;
            case K::L: count = s ? &s->launcherSpawnCont : nullptr; break;
            case K::D: count = s ? &s->lifeAreaCont : nullptr; break;
            case K::S: count = s ? &s->shiledEnameyCont : nullptr; break;
            case K::T: count = s ? &s->levelTwoShildedEnamyCont : nullptr; break;
            case K::b1: count = s ? &s->bombStilOneCount : nullptr; break;
            case K::b2: count = s ? &s->bombStilTwoCount : nullptr; break;
            case K::b3: count = s ? &s->bombStilThreeCount : nullptr; break;
            case K::X1: count = s ? &s->bossOneSpawnCont : nullptr; break;
            case K::X2: count = s ? &s->ShildBossSpawnCont : nullptr; break;
            case K::X3: count = s ? &s->ShildBossLevelTwoSpawnCont : nullptr; break;
            case K::hp: bossOneHealdt = e.value; break;
            case K::f1: firstBoss = true; break;
            case K::f2: secontBoss = true; break;
            case K::f3: threeBoss = true; break;
            case K::obstacle: brekSystem(e.value); break;
            case K::block: lifeAreaHealt = e.value; break;
            case K::showTutorial:
                if (tutorialPanel) tutorialPanel->setActive(true);
                break;
            case K::showEnd:
                if (LevelEndPanel) LevelEndPanel->setActive(true);
                break;
        }
        if (count) *count = e.value;
        // Relies on the order of LevelKey: the fourteen count kinds come first and end at X3. A
        // key that is not a count must be added after X3, or it would trigger a new total.
        counts = counts || e.key <= K::X3;
    }
    // A row without any count entry leaves the published total untouched.
    if (counts) countSystem();
}

void levelManager::countSystem() {
    if (!gmControl || !enemeyCont) return;
    const enemySpawner& s = *enemeyCont;
    int sum = 0;
    // Adds what the spawner holds now, including counts the row did not list. With 10 basic, 5 red
    // and the rest at zero the total is 15. The star is left out, so it does not count as an enemy
    // to beat.
    for (int c : {s.spawnCont, s.blueSpawnCont, s.launcherSpawnCont, s.redSpawnCont, s.purpbleSpawnCont, s.lifeAreaCont,
                  s.bossOneSpawnCont, s.shiledEnameyCont, s.ShildBossSpawnCont, s.levelTwoShildedEnamyCont,
                  s.bombStilOneCount, s.bombStilTwoCount, s.bombStilThreeCount, s.ShildBossLevelTwoSpawnCont})
        sum = engine::wrap::add(sum, c);
    gmControl->enemyeCountNumber = sum;
}

void levelManager::starSpawn() {
    int r = engine().random().range(0, 100);
    // Rolls of 0 to 35 win. The count is set to 1, not raised, so a star left from an earlier
    // level does not add up with a new one.
    if (r <= 35 && enemeyCont) enemeyCont->starCount = 1;
}

void levelManager::brekSystem(int number) {
    // 0 hides both obstacles, while 1 and 2 each show their own and leave the other alone, so a
    // row with both entries shows both. Other numbers do nothing.
    switch (number) {
        case 0:
            if (breakOne) breakOne->setActive(false);
            if (breakTwo) breakTwo->setActive(false);
            break;
        case 1:
            if (breakOne) breakOne->setActive(true);
            break;
        case 2:
            if (breakTwo) breakTwo->setActive(true);
            break;
        default: break;
    }
}

void levelManager::difficulty() {
    const int level = levelCont;
    bool first = true;
    for (const levels::LadderStep& step : levels::difficultyLadder()) {
        // Rungs build on each other: a later one overrides only the settings it carries. With
        // rungs from 0, 10 and 20, level 15 takes the first two and stops at the third, so the
        // steps must be in rising order. The first rung applies even to a level below its start.
        if (!first && level < step.fromLevel) break;
        if (step.spawnTime && enemeyCont) enemeyCont->spawnTime = *step.spawnTime;
        if (step.enemyDownSpeed) enemyDownSpeed = *step.enemyDownSpeed;
        if (step.enemydamage) enemydamage = *step.enemydamage;
        if (step.lifeAreaHealt) lifeAreaHealt = *step.lifeAreaHealt;
        if (first) brekSystem(0);
        first = false;
    }
}

void levelManager::levelComplete() {
    // The spawner tests this flag before each release, so nothing more comes out until a level
    // starts again.
    play = false;
    // The new number is stored at once, so the win survives leaving the scene before the gold is
    // collected. The saturating add keeps the number from overflowing.
    levelCont = engine::saturate::add(levelCont, 1);
    engine().store().setInt(keys::level, levelCont);
    if (gmControl) gmControl->playSoundCount = 1;
    if (life) life->health = 100;
}

void levelManager::collect() {
    if (goldPos) engine().copy(gold, goldPos->position());
    if (goldAnim) {
        goldAnim->setBool("play", false);
        goldAnim->setBool("reset", true);
    }
    // The reset flag must stay up long enough for the animator to see it; animReset lowers it
    // again after the delay.
    schedule("animReset", 1.0f);
    if (myInventroy) myInventroy->levelGold = 0;
    // A payment still due now pays the cleared level gold: nothing.
    engine().store().remove(keys::goldDue);
    if (theManager) theManager->PlaySoundOne(sounds::collect);
    if (gmControl && gmControl->winPanel) gmControl->winPanel->setActive(false);
    if (tabToPlayButoon) tabToPlayButoon->setActive(true);
}

void levelManager::rewardCollect() {
    for (engine::SceneObject* at : {rewardedGoldPos1, rewardedGoldPos2, rewardedGoldPos3})
        if (at) engine().copy(rewardedGold, at->position());
    if (myInventroy) {
        // The reward, and the end of a payment still due (it would pay the
        // level gold cleared below), together.
        auto step = engine().store().transaction();
        // With a level gold of 50, this hands 50 to ChangeGold while give2x is on and 200
        // otherwise. It has to happen before levelGold is cleared below.
        if (give2x)
            myInventroy->ChangeGold(myInventroy->levelGold);
        else
            myInventroy->ChangeGold(engine::saturate::mul(myInventroy->levelGold, 4));
        engine().store().remove(keys::goldDue);
    }
    if (goldAnim) goldAnim->setBool("reset", true);
    schedule("animReset", 1.0f);
    if (myInventroy) myInventroy->levelGold = 0;
    if (theManager) theManager->PlaySoundOne(sounds::collect);
    if (gmControl && gmControl->winPanel) gmControl->winPanel->setActive(false);
    if (tabToPlayButoon) tabToPlayButoon->setActive(true);
    // The larger reward lasts for one collection. The flag goes back up before rewardedSystem
    // reads it, so the panel shows the 2x look next time.
    if (!give2x) give2x = true;
    rewardedSystem();
}

void levelManager::animReset() {
    if (!goldAnim) return;
    goldAnim->setBool("reset", false);
    goldAnim->setBool("play", false);
}

void levelManager::rewardedSystem() {
    auto show = [](engine::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    };
    if (give2x) {
        show(text2x, true);
        show(effect2x, true);
        show(effec5x, false);
        show(text5x, false);
        if (collectionimage) collectionimage->sprite = collectioonSprite;
        if (collectText) collectText->color = engine::Color{0, 0, 0, 1};
    } else {
        show(effec5x, true);
        show(text5x, true);
        show(text2x, false);
        show(effect2x, false);
        if (collectionimage) collectionimage->sprite = fxSprite;
        if (collectText) collectText->color = engine::Color{1, 1, 1, 1};
    }
}

void levelManager::tobToPlay() {
    // After a win levelCont already holds the next number, so this sets up the new level.
    levelSystem();
    play = true;
    if (tabToPlayButoon) tabToPlayButoon->setActive(false);
    if (gmControl) {
        if (gmControl->EnemyBar) gmControl->EnemyBar->setActive(true);
        if (gmControl->levelTXT) gmControl->levelTXT->setActive(true);
    }
    give2x = true;
    rewardedSystem();
}

void levelManager::tutorialButton() {
    levelCont = 1;
    engine().store().setInt(keys::level, 1);
    // Reconfigures the running scene for level 1 in place, so the row's counts replace those the
    // spawner held for the same kinds.
    levelSystem();
    play = true;
    if (tutorialPanel) tutorialPanel->setActive(false);
}

void levelManager::level10(int lvlnumber) {
    // Changes and stores only the number; spawn counts and difficulty follow at the next
    // levelSystem call.
    levelCont = lvlnumber;
    engine().store().setInt(keys::level, levelCont);
}

void levelManager::fields(engine::FieldVisitor& v) const {
    v.field("levelCont", levelCont);
    v.field("play", play);
    v.field("levelTXT", levelTXT);
    v.field("collectText", collectText);
    v.field("tabToPlayButoon", tabToPlayButoon);
    v.field("bossOneHealdt", bossOneHealdt);
    v.field("text2x", text2x);
    v.field("effect2x", effect2x);
    v.field("effec5x", effec5x);
    v.field("text5x", text5x);
    v.field("LevelEndPanel", LevelEndPanel);
    v.field("give2x", give2x);
    v.field("enemyDownSpeed", enemyDownSpeed);
    v.field("enemydamage", enemydamage);
    v.field("lifeAreaHealt", lifeAreaHealt);
    v.field("tutorialPanel", tutorialPanel);
    v.field("collectionimage", collectionimage);
    v.field("firstopen", firstopen);
    v.field("firstBoss", firstBoss);
    v.field("secontBoss", secontBoss);
    v.field("threeBoss", threeBoss);
    v.field("breakOne", breakOne);
    v.field("breakTwo", breakTwo);
}
