/*
 * Groups the enemies standing at the attack height into piles by their x and labels the largest
 * ones. Everything is rebuilt each frame: positions are collected, sorted from left to right,
 * merged in one pass, then ordered by size and handed to the badges. Badges not needed are hidden.
 */
#include "fx/PileCount.hpp"

#include "common/field.hpp"
#include "enemies/Enamy.hpp"

#include <engine/engine.hpp>

#include <algorithm>
#include <cmath>

namespace content {

void PileCount::frameStep() {
    std::vector<engine::Vec3> pinned;
    for (Enamy* e : engine().findAll<Enamy>()) {
        engine::Vec3 p = e->object().position();
        if (std::fabs(p.y - field::attackHeight) < 0.15f) pinned.push_back(p);
    }
    std::sort(pinned.begin(), pinned.end(), [](const engine::Vec3& a, const engine::Vec3& b) { return a.x < b.x; });
    struct Pile {
        int size;
        float left, right, top;  // x of the outermost, y of the highest
    };
    std::vector<Pile> piles;
    for (const engine::Vec3& p : pinned) {
        // The gap is measured from the pile's last enemy, not its first: with a reach of 0.7,
        // enemies at 0, 0.6 and 1.2 form one pile. This relies on the list being sorted by x.
        if (!piles.empty() && p.x - piles.back().right <= reach) {
            Pile& last = piles.back();
            ++last.size;
            last.right = p.x;
            last.top = std::max(last.top, p.y);
        } else {
            piles.push_back({1, p.x, p.x, p.y});
        }
    }
    // Stable, so piles of equal size stay in order from left to right.
    std::stable_sort(piles.begin(), piles.end(), [](const Pile& a, const Pile& b) { return a.size > b.size; });
    sizes_.clear();
    std::size_t shown = 0;
    for (const Pile& pile : piles) {
        if (pile.size < 2) break;
        sizes_.push_back(pile.size);
        // Out of badges, the loop still goes on so that piles() reports every pile of two or more.
        if (shown >= badges.size()) continue;
        engine::TextLabel* badge = badges[shown++];
        badge->text = "\xc3\x97" + std::to_string(pile.size);  // "×5"
        // Under the pile, on the clear strip between the line and the hero:
        // above it the next enemies come down.
        badge->object().setPosition({(pile.left + pile.right) * 0.5f, pile.top - 0.8f, -1.4f});
        badge->object().setActive(true);
    }
    for (; shown < badges.size(); ++shown) badges[shown]->object().setActive(false);
}

}  // namespace content
