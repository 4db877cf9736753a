/*
 * Runs one turn of pull, launch and return. A drag measures the pull, the release pushes the body
 * the opposite way, and timers then set flags that frameStep acts on: enmayLock draws the object
 * to the nearest one tagged enamy, back brings it to starValue, and back2 holds it there until the
 * next drag. Drag and release work only while permission is on; the release takes it away, and
 * backClose or permissionBack gives it back. Wall touches drive a separate glow, also advanced
 * from frameStep.
 */
#include "player/playerContoller.hpp"

#include "common/tags.hpp"
#include "player/wallGlow.hpp"

#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/renderer.hpp>

#include <cmath>

namespace {
// A touch flips the wall's guard this long after it; touches before then switch
// the glow the same way again.
constexpr float kWallGuard = 1.5f;
}  // namespace

// The names passed to schedule and wallGlow::touch match these entries, so renaming one means
// changing both places.
const engine::MethodTable& playerContoller::methods() const {
    return engine::methodTable<playerContoller>({
        {"arrowAndCircle", &playerContoller::arrowAndCircle},
        {"enamyLock", &playerContoller::enamyLock},
        {"lockTime", &playerContoller::lockTime},
        {"permissionBack", &playerContoller::permissionBack},
        {"goBack", &playerContoller::goBack},
        {"sahderSystem", &playerContoller::sahderSystem},
        {"backStabiler", &playerContoller::backStabiler},
        {"backAtive", &playerContoller::backAtive},
        {"backClose", &playerContoller::backClose},
        {"colCTRL1", &playerContoller::colCTRL1},
        {"colCTRLL1", &playerContoller::colCTRLL1},
        {"colCTRL2", &playerContoller::colCTRL2},
        {"colCTRLL2", &playerContoller::colCTRLL2},
        {"colCTRL3", &playerContoller::colCTRL3},
        {"colCTRLL3", &playerContoller::colCTRLL3},
    });
}

void playerContoller::setAnim(const char* flag, bool on) {
    if (anim) anim->setBool(flag, on);
}

void playerContoller::showRenderer(engine::SceneObject* o, bool on) {
    if (!o) return;
    if (auto* r = o->get<engine::MeshRenderer>()) r->visible = on;
}

void playerContoller::onStart() {
    // These are looked up once per start. A lookup may find nothing, so the code that uses these
    // pointers tests them first.
    mousePointA = engine().findWithTagFirst(tags::mousePointA);
    mousePointB = engine().findWithTagFirst(tags::mousePointB);
    arrow = engine().findWithTagFirst(tags::arrow);
    circle = engine().findWithTagFirst(tags::circle);
    top = right = left = false;
    colControl1 = colControl2 = colControl3 = permission = true;
    slayerCollider = object().get<engine::Collider>();
    enmayLock = false;
}

void playerContoller::onPointerDrag() {
    if (!permission) return;
    setAnim("open", true);
    const engine::Vec3 H = object().position();
    // Without a pointer marker the pull counts as zero, and so does the power.
    const engine::Vec3 P = mousePointA ? mousePointA->position() : H;
    currentDistance = engine::distance(P, H);
    // The threshold is kFullPull whatever maxDistance says: past it the power jumps to maxDistance.
    safeSapce = currentDistance <= kFullPull ? currentDistance : maxDistance;
    // Uses currentDistance and safeSapce, so both must be set before this call.
    arrowAndCircle();
    ShootPower = std::fabs(safeSapce) * shootValue;
    const engine::Vec3 D = P - H;
    if (mousePointB && D.lengthSquared() > 0) {
        // Direction times distance is D again, so the guide lies twelve pulls away on the far
        // side: object at x 0 and pointer at x -0.5 put it at x 6. The length test above keeps a
        // zero vector from being normalised here.
        engine::Vec3 guide = H + D.normalized() * currentDistance * -12.0f;
        guide.z = -2;
        mousePointB->setPosition(guide);
    }
    shootDirection = D.normalized();
    back2 = false;
}

void playerContoller::arrowAndCircle() {
    showRenderer(arrow, true);
    showRenderer(circle, false);
    const engine::Vec3 H = object().position();
    const engine::Vec3 P = mousePointA ? mousePointA->position() : H;
    const engine::Vec3 D = P - H;
    if (arrow) {
        if (currentDistance <= maxDistance) {
            arrow->setPosition({2 * H.x - P.x, 4 * H.y - P.y, -4});
        } else {
            // Past maxDistance the arrow stops at that distance from the object, opposite the
            // pointer, however far the pull goes.
            engine::Vec3 at = H - D.normalized() * maxDistance;
            at.z = -2;
            arrow->setPosition(at);
        }
    }
    if (circle) circle->setPosition(H + engine::Vec3{0, 0, 0.4f});
    if (arrow) {
        float a = engine::angleDegrees(D, object().forward());
        float b = engine::angleDegrees(D, object().right());
        // The angle to the right axis gives the size and the angle to the forward axis picks the
        // sign: a of 120 and b of 30 give -30.
        float theta = a <= 90.0f ? b : -b;
        arrow->setRotation(engine::Quat::euler(0, 0, theta));
        // The logarithm flattens long pulls: safeSapce 6 gives L = 2, hence a scale of 1.0002 by
        // 0.8018.
        float L = engine::det::log2(1.0f + safeSapce / 2.0f);
        arrow->setLocalScale({1.0f + 0.0001f * L, 0.8f + 0.0009f * L, 0.0001f});
    }
}

void playerContoller::onPointerRelease() {
    if (!permission) return;
    setAnim("open", true);
    setAnim("run", true);
    showRenderer(arrow, false);
    showRenderer(circle, false);
    // shootDirection points towards the pointer, so the minus sign launches the object away from
    // it.
    if (auto* body = object().get<engine::RigidBody>()) body->addImpulse(-shootDirection * ShootPower);
    schedule("backAtive", backTime);
    schedule("lockTime", kLockDelay);
    permission = false;
    schedule("permissionBack", kTurnSeconds);
}

void playerContoller::lockTime() { enmayLock = true; }

void playerContoller::frameStep() {
    // Comes before enamyLock because it clears enmayLock: during a return the object is not drawn
    // to a target in the same frame.
    goBack();
    sahderSystem();
    enamyLock();
    backStabiler();
}

void playerContoller::enamyLock() {
    if (!enmayLock) return;
    const engine::Vec3 H = object().position();
    engine::SceneObject* chosen = nullptr;
    float best = 0;
    for (engine::SceneObject* e : engine().findWithTag(tags::enamy)) {
        // Squared distances order the same way as real ones and need no root. On a tie the one
        // found first stays chosen.
        float d = (e->position() - H).lengthSquared();
        if (!chosen || d < best) {
            chosen = e;
            best = d;
        }
    }
    if (!chosen) return;
    // Closes a share of the gap each frame: with enamyLockSpeed 5 and a frame of 0.02 s, a gap of
    // 10 shrinks by 1.
    object().setPosition(engine::lerp(H, chosen->position(), enamyLockSpeed * frameTime()));
    // Pulls have no power from here until permissionBack restores the value.
    shootValue = 0;
}

void playerContoller::goBack() {
    if (!back) return;
    permission = false;
    object().setPosition(engine::lerp(object().position(), starValue, goBackSpeed * frameTime()));
    schedule("backClose", kReturnSeconds);
    setAnim("close", true);
    setAnim("run", false);
    setAnim("open", false);
    // Stays a trigger for the whole return; backClose or permissionBack switches it back.
    if (slayerCollider) slayerCollider->isTrigger = true;
    enmayLock = false;
}

// Works alongside goBack during the return and goes on after it, since backClose leaves back2 set;
// onPointerDrag clears it.
void playerContoller::backStabiler() {
    if (back2) object().setPosition(engine::lerp(object().position(), starValue, kHoldSpeed * frameTime()));
}

void playerContoller::backAtive() {
    back = true;
    if (BackCallLight) BackCallLight->setActive(true);
    back2 = true;
}

void playerContoller::backClose() {
    // While gameOver is set, back stays on, so goBack keeps withdrawing permission every frame.
    // The light goes off in either case.
    if (!gameOver) {
        back = false;
        permission = true;
        setAnim("close", false);
        if (slayerCollider) slayerCollider->isTrigger = false;
    }
    if (BackCallLight) BackCallLight->setActive(false);
}

void playerContoller::permissionBack() {
    // enamyLock may have left this at 0, which would make the next launch powerless.
    shootValue = kLaunchStrength;
    permission = true;
    enmayLock = false;
    if (slayerCollider) slayerCollider->isTrigger = false;
}

void playerContoller::onCollision(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::leftBlock) wallGlow::touch(*this, colControl1, left, true, kWallGuard, "colCTRL1", "colCTRLL1");
    if (tag == tags::topBlock) wallGlow::touch(*this, colControl2, top, true, kWallGuard, "colCTRL2", "colCTRLL2");
    // The right wall runs the other way round: its first touch leaves it dark.
    if (tag == tags::rightBlock) wallGlow::touch(*this, colControl3, right, false, kWallGuard, "colCTRL3", "colCTRLL3");
}

// For each wall, the first method clears its guard and the second sets it again: 1 is the left
// wall, 2 the top, 3 the right.
void playerContoller::colCTRL1() { colControl1 = false; }
void playerContoller::colCTRLL1() { colControl1 = true; }
void playerContoller::colCTRL2() { colControl2 = false; }
void playerContoller::colCTRLL2() { colControl2 = true; }
void playerContoller::colCTRL3() { colControl3 = false; }
void playerContoller::colCTRLL3() { colControl3 = true; }

// Called every frame and not just on a touch, because the ramp advances by frame time. Each wall
// has its own flag, level and shader.
void playerContoller::sahderSystem() {
    const float dt = frameTime();
    wallGlow::ramp(top, tT, 0.5f, 0.5f, dt, topBlockShader.get());
    wallGlow::ramp(right, tR, 0.5f, 0.5f, dt, rightBlockShader.get());
    wallGlow::ramp(left, tL, 0.5f, 0.5f, dt, leftBlockShader.get());
}

void playerContoller::fields(engine::FieldVisitor& v) const {
    v.field("mousePointA", mousePointA);
    v.field("mousePointB", mousePointB);
    v.field("arrow", arrow);
    v.field("circle", circle);
    v.field("shootDirection", shootDirection);
    v.field("currentDistance", currentDistance);
    v.field("maxDistance", maxDistance);
    v.field("safeSapce", safeSapce);
    v.field("ShootPower", ShootPower);
    v.field("shootValue", shootValue);
    v.field("goBackSpeed", goBackSpeed);
    v.field("backTime", backTime);
    v.field("BackCallLight", BackCallLight);
    v.field("tT", tT);
    v.field("tR", tR);
    v.field("tL", tL);
    v.field("starValue", starValue);
    v.field("top", top);
    v.field("right", right);
    v.field("left", left);
    v.field("back", back);
    v.field("back2", back2);
    v.field("colControl1", colControl1);
    v.field("colControl2", colControl2);
    v.field("colControl3", colControl3);
    v.field("permission", permission);
    v.field("enamyLockSpeed", enamyLockSpeed);
    v.field("enmayLock", enmayLock);
    v.field("gameOver", gameOver);
}
