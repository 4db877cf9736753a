// The enemy templates the spawner releases: six ordinary kinds with their hit
// points, the bombs, the bosses and their bullets, the life area block and the
// bonus star.
#pragma once

#include <engine/template.hpp>

namespace content::enemies {

struct Kind {
    const char* name;
    int health;
    int shield;  // 0: no shield
    bool goldActive;
};

// The ordinary kinds, by template name.
inline constexpr Kind basic{"enemy", 1, 0, true};
inline constexpr Kind red{"redEnemy", 2, 0, true};
inline constexpr Kind purple{"purpbleEnemy", 3, 0, true};
inline constexpr Kind blue{"blueEnemy", 4, 0, true};
inline constexpr Kind shielded{"shiledEnemy", 1, 1, true};
inline constexpr Kind levelTwoShielded{"levelTwoShildedEnamy", 2, 2, true};

engine::Template ordinary(const Kind& kind);

// The bombs of styles 1 to 3, and their hit points.
engine::Template bomb(int style);
int bombHealth(int style);
// The life area block and the bonus star.
engine::Template lifeAreaBlock();
engine::Template bonusStar();
// The bosses: 0 plain, 1 shielded, 2 level-two shielded; they fire bullets.
// Their hit points come from the level; the shield's are the template's own
// (the plain boss carries the value with its shield down).
engine::Template boss(int which);
int bossShield(int which);

}  // namespace content::enemies
