// The game's 172 fixed levels and the difficulty ladder, as data.
// A level's row lists only the settings it changes; every count it does not
// list keeps whatever the spawner holds. The ladder sets the spawn interval,
// descent rate, attack damage and block hit points from the level number.
#pragma once

#include <optional>
#include <vector>

namespace levels {

// What a row entry sets.
enum class LevelKey {
    N,  // basic enemies
    R,  // red enemies
    P,  // purple enemies
    B,  // blue enemies
    L,  // appearances of the rocket launcher
    D,  // life area blocks
    S,  // shielded enemies
    T,  // level-two shielded enemies
    b1,
    b2,
    b3,  // bombs of the three styles
    X1,
    X2,
    X3,  // bosses: plain, shielded, level-two shielded
    hp,  // hit points of the bosses created from now on
    f1,
    f2,
    f3,            // boss attack patterns switched on
    obstacle,      // switch on obstacle 1 or 2
    block,         // hit points of life area blocks, over the ladder's
    showTutorial,  // show the tutorial panel
    showEnd,       // show the end-of-game panel
};

struct LevelEntry {
    LevelKey key;
    int value;
};

struct LevelRow {
    int level;
    std::vector<LevelEntry> entries;
    int count;  // enemies to beat that the row publishes; -1 when it publishes none
};

inline constexpr int kLevelCount = 172;
// Row `level` of the table, 0 to 171.
const LevelRow& levelRow(int level);

// One rung of the difficulty ladder: applies when the level is at least
// `fromLevel`; the ladder stops at the first rung the level does not reach.
struct LadderStep {
    int fromLevel;
    std::optional<float> spawnTime;
    std::optional<float> enemyDownSpeed;
    std::optional<float> enemydamage;
    std::optional<int> lifeAreaHealt;
};
const std::vector<LadderStep>& difficultyLadder();

}  // namespace levels
