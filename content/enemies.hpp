// The enemy templates the spawner releases: six ordinary kinds with their hit
// points, and for the kinds whose behaviour is still to come (bombs, bosses,
// the life area block and the bonus star) stand-ins that keep their levels
// playable.
#pragma once

#include <engine/template.hpp>

namespace content::enemies {

struct Kind {
    const char* name;
    int health;
    int shield;      // 0: no shield
    bool goldActive;
};

// The ordinary kinds, by template name.
inline constexpr Kind basic{"enemy", 2, 0, true};
inline constexpr Kind red{"redEnemy", 3, 0, true};
inline constexpr Kind purple{"purpbleEnemy", 5, 0, true};
inline constexpr Kind blue{"blueEnemy", 8, 0, true};
inline constexpr Kind shielded{"shiledEnemy", 3, 3, true};
inline constexpr Kind levelTwoShielded{"levelTwoShildedEnamy", 4, 6, true};

engine::Template ordinary(const Kind& kind);

// Stand-ins: an enemy of the ordinary model with the kind's look.
engine::Template bomb(int style);
engine::Template boss(int which);
engine::Template lifeAreaBlock();
engine::Template bonusStar();

}  // namespace content::enemies
