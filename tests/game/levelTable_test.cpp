// The level table's data: every row's counts add up to the number it publishes.
#include "level/levelTable.hpp"

#include "support/level_rows.hpp"

#include <gtest/gtest.h>

using levels::LevelKey;

TEST(LevelTable, EveryRowsCountsAddUpToItsPublishedCount) {
    int rowsWithCounts = 0;
    for (int level = 0; level < levels::kLevelCount; ++level) {
        const levels::LevelRow& row = levels::levelRow(level);
        ASSERT_EQ(row.level, level);
        int sum = 0;
        bool anyCount = false;
        for (const auto& e : row.entries)
            if (e.key <= LevelKey::X3) {
                sum += e.value;
                anyCount = true;
            }
        if (anyCount) {
            ++rowsWithCounts;
            EXPECT_EQ(sum, row.count) << "level " << level;
        } else {
            EXPECT_EQ(row.count, -1) << "level " << level;
        }
    }
    EXPECT_EQ(rowsWithCounts, levels::kLevelCount - 2);  // all but the tutorial and the end
}

TEST(LevelTable, RowsWithExtras) {
    auto find = [](int level, LevelKey key) { return testsupport::rowValue(level, key, -1); };
    EXPECT_EQ(find(0, LevelKey::showTutorial), 1);
    EXPECT_EQ(find(171, LevelKey::showEnd), 1);
    EXPECT_EQ(find(48, LevelKey::block), 250);
    EXPECT_EQ(find(20, LevelKey::hp), 13000);
    EXPECT_EQ(find(170, LevelKey::hp), 5000);
    EXPECT_EQ(find(90, LevelKey::f1), 1);
    EXPECT_EQ(find(90, LevelKey::f3), 1);
    EXPECT_EQ(find(77, LevelKey::obstacle), 1);
    EXPECT_EQ(find(89, LevelKey::obstacle), 2);
    EXPECT_EQ(find(158, LevelKey::X2), 10);
    EXPECT_EQ(find(10, LevelKey::hp), -1);  // a boss row without hit points keeps the last ones
}
