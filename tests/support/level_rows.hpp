// The level table, looked up by tests that follow a level's settings through
// the game (the table's own values are pinned by its own tests).
#pragma once

#include "level/levelTable.hpp"

namespace testsupport {

// What row `level` sets `key` to; `unset` when the row leaves it alone.
inline int rowValue(int level, levels::LevelKey key, int unset = 0) {
    for (const levels::LevelEntry& e : levels::levelRow(level).entries)
        if (e.key == key) return e.value;
    return unset;
}

}  // namespace testsupport
