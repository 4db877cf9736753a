/*
 * Turns wall touches into glows. onCollision picks the wall by its tag and hands that wall's guard
 * and glow flag to wallGlow::touch, with the names of the two methods that later change the guard.
 * frameStep then ramps each wall's material from its flag, so a touch itself only changes state.
 */
#include "player/slayerMenu.hpp"

#include "common/tags.hpp"
#include "player/wallGlow.hpp"

namespace {
// A touch flips the wall's guard this long after it; touches before then switch
// the glow the same way again.
constexpr float kWallGuard = 1.0f;
}  // namespace

// The names given to wallGlow::touch must appear here with the same spelling.
const engine::MethodTable& slayerMenu::methods() const {
    return engine::methodTable<slayerMenu>({
        {"colCTRL1", &slayerMenu::colCTRL1},
        {"colCTRLL1", &slayerMenu::colCTRLL1},
        {"colCTRL2", &slayerMenu::colCTRL2},
        {"colCTRLL2", &slayerMenu::colCTRLL2},
        {"colCTRL3", &slayerMenu::colCTRL3},
        {"colCTRLL3", &slayerMenu::colCTRLL3},
        {"colCTRL4", &slayerMenu::colCTRL4},
        {"colCTRLL4", &slayerMenu::colCTRLL4},
    });
}

void slayerMenu::onStart() {
    top = right = left = down = false;
    // Guards must start true for the first touches to go as onCollision describes: left and top
    // light up, right and bottom stay dark.
    colControl1 = colControl2 = colControl3 = colControl4 = true;
}

void slayerMenu::frameStep() { sahderSystem(); }

void slayerMenu::onCollision(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    // Traced for the left wall: the first touch lights it, and a second later the guard is false.
    // The next touch darkens it, and a second after that the guard is true again.
    if (tag == tags::leftBlock) wallGlow::touch(*this, colControl1, left, true, kWallGuard, "colCTRL1", "colCTRLL1");
    if (tag == tags::topBlock) wallGlow::touch(*this, colControl2, top, true, kWallGuard, "colCTRL2", "colCTRLL2");
    // The right and bottom walls run the other way round: a first touch leaves them dark.
    if (tag == tags::rightBlock) wallGlow::touch(*this, colControl3, right, false, kWallGuard, "colCTRL3", "colCTRLL3");
    if (tag == tags::downBlock) wallGlow::touch(*this, colControl4, down, false, kWallGuard, "colCTRL4", "colCTRLL4");
}

// In each pair the first method clears a wall's guard and the second sets it.
void slayerMenu::colCTRL1() { colControl1 = false; }
void slayerMenu::colCTRLL1() { colControl1 = true; }
void slayerMenu::colCTRL2() { colControl2 = false; }
void slayerMenu::colCTRLL2() { colControl2 = true; }
void slayerMenu::colCTRL3() { colControl3 = false; }
void slayerMenu::colCTRLL3() { colControl3 = true; }
void slayerMenu::colCTRL4() { colControl4 = false; }
void slayerMenu::colCTRLL4() { colControl4 = true; }

void slayerMenu::sahderSystem() {
    const float dt = frameTime();
    // The top wall lights ten times faster than the others; all fade alike.
    wallGlow::ramp(top, tT, 8.0f, 0.8f, dt, topBlockShader.get());
    // Every wall has its own progress value, so they brighten and fade independently.
    wallGlow::ramp(right, tR, 0.8f, 0.8f, dt, rightBlockShader.get());
    wallGlow::ramp(left, tL, 0.8f, 0.8f, dt, leftBlockShader.get());
    wallGlow::ramp(down, tD, 0.8f, 0.8f, dt, downBlockShader.get());
}

void slayerMenu::fields(engine::FieldVisitor& v) const {
    v.field("tT", tT);
    v.field("tR", tR);
    v.field("tL", tL);
    v.field("tD", tD);
    v.field("top", top);
    v.field("right", right);
    v.field("left", left);
    v.field("down", down);
    v.field("colControl1", colControl1);
    v.field("colControl2", colControl2);
    v.field("colControl3", colControl3);
    v.field("colControl4", colControl4);
}
