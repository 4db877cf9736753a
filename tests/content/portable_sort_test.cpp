// The bot's sort: it orders every input as std::sort would, and puts equal
// elements in one order on every platform, the order the desktop's standard
// library gives them.
#include "portable_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Item {
    int value;
    int id;
};

bool byValueDescending(const Item& a, const Item& b) { return a.value > b.value; }

// Inputs of every length up to past the insertion-sort threshold many times
// over, with few or many distinct values, from a fixed generator.
std::vector<std::vector<Item>> inputs() {
    std::vector<std::vector<Item>> out;
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int n : {0, 1, 2, 3, 15, 16, 17, 33, 100, 257, 600})
        for (int distinct : {1, 3, 50, 100000}) {
            std::vector<Item> items;
            for (int i = 0; i < n; ++i) items.push_back({static_cast<int>((next() >> 8) % distinct), i});
            out.push_back(items);
            std::reverse(items.begin(), items.end());  // long runs of one order
            out.push_back(items);
        }
    return out;
}

TEST(PortableSort, OrdersEveryInputAndKeepsItsElements) {
    for (std::vector<Item> items : inputs()) {
        std::vector<Item> sorted = items;
        content::portableSort(sorted.begin(), sorted.end(), byValueDescending);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), byValueDescending)) << items.size() << " items";
        auto byId = [](const Item& a, const Item& b) { return a.id < b.id; };
        std::sort(sorted.begin(), sorted.end(), byId);
        std::sort(items.begin(), items.end(), byId);
        for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(sorted[i].value, items[i].value);
    }
}

TEST(PortableSort, TiesComeOutInTheOneOrderOnEveryPlatform) {
    std::vector<Item> items;
    for (int i = 0; i < 40; ++i) items.push_back({(i * 7) % 3, i});
    content::portableSort(items.begin(), items.end(), byValueDescending);
    const int expected[] = {29, 20, 17, 23, 14, 26, 11, 8,  32, 5, 35, 2, 38, 31, 1,  34, 28, 25, 37, 22,
                            16, 13, 4,  10, 19, 7,  30, 39, 0,  3, 36, 6, 33, 9,  12, 27, 15, 24, 18, 21};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].id, expected[i]) << "at " << i;
#ifdef __GLIBCXX__
    // The desktop's library: the very order its std::sort gives, ties and all.
    for (const std::vector<Item>& input : inputs()) {
        std::vector<Item> ours = input, theirs = input;
        content::portableSort(ours.begin(), ours.end(), byValueDescending);
        std::sort(theirs.begin(), theirs.end(), byValueDescending);
        for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i].id, theirs[i].id) << input.size() << " items";
    }
#endif
}

}  // namespace
