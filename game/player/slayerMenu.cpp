#include "player/slayerMenu.hpp"

#include "common/looks.hpp"
#include "common/tags.hpp"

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
    colControl1 = colControl2 = colControl3 = colControl4 = true;
}

void slayerMenu::frameStep() { sahderSystem(); }

void slayerMenu::onCollision(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::leftBlock) {
        if (colControl1) {
            left = true;
            schedule("colCTRL1", 1.0f);
        } else {
            left = false;
            schedule("colCTRLL1", 1.0f);
        }
    }
    if (tag == tags::topBlock) {
        if (colControl2) {
            top = true;
            schedule("colCTRL2", 1.0f);
        } else {
            top = false;
            schedule("colCTRLL2", 1.0f);
        }
    }
    // The right and bottom walls run the other way round: a first touch leaves them dark.
    if (tag == tags::rightBlock) {
        if (colControl3) {
            right = false;
            schedule("colCTRL3", 1.0f);
        } else {
            right = true;
            schedule("colCTRLL3", 1.0f);
        }
    }
    if (tag == tags::downBlock) {
        if (colControl4) {
            down = false;
            schedule("colCTRL4", 1.0f);
        } else {
            down = true;
            schedule("colCTRLL4", 1.0f);
        }
    }
}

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
    auto glow = [dt](bool lit, float& value, float rise, const engine::MaterialRef& material) {
        if (lit) {
            if (value <= 1) value += rise * dt;
        } else {
            if (value >= 0.1f) value -= 0.8f * dt;
        }
        if (material) material->setFloat(looks::glow, value);
    };
    // The top wall lights ten times faster than the others; all fade alike.
    glow(top, tT, 8.0f, topBlockShader);
    glow(right, tR, 0.8f, rightBlockShader);
    glow(left, tL, 0.8f, leftBlockShader);
    glow(down, tD, 0.8f, downBlockShader);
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
