// The hero's shot cycle. While the pointer drags the hero it measures the pull
// against the pointer marker, places the aiming arrow and keeps the launch
// direction and power; on release one impulse flings the hero away from the
// pointer; half a second later it steers onto the nearest enemy; after
// `backTime` it is pulled back to its rest point; the next shot is accepted
// once the return ends, and at the latest 6.5 s after the release. Touching
// the three walls makes them glow on and off.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/material.hpp>
#include <engine/physics.hpp>

class playerContoller : public engine::Behaviour {
public:
    // The shot cycle's fixed rules (what the fields below leave open).
    static constexpr float kLaunchStrength = 15;   // shootValue between the lock-on and the next shot
    static constexpr float kFullPull = 2.0f;       // a longer pull gives maxDistance's power
    static constexpr float kLockDelay = 0.5f;      // from a release to the lock-on
    static constexpr float kTurnSeconds = 6.5f;    // from a release to the next shot's permission, at the latest
    static constexpr float kReturnSeconds = 1.2f;  // from the start of the return to the hero's being held again
    static constexpr float kHoldSpeed = 3.0f;      // the share of the way to the rest point a second, while held back

    engine::SceneObject* mousePointA = nullptr;
    engine::SceneObject* mousePointB = nullptr;
    engine::SceneObject* arrow = nullptr;
    engine::SceneObject* circle = nullptr;
    engine::Vec3 shootDirection{};
    engine::Animator* anim = nullptr;
    float currentDistance = 0;
    float maxDistance = 3;
    float safeSapce = 0;
    float ShootPower = 0;
    float shootValue = kLaunchStrength;
    float goBackSpeed = 5;
    float backTime = 3;
    engine::MaterialRef topBlockShader;
    engine::MaterialRef leftBlockShader;
    engine::MaterialRef rightBlockShader;
    engine::SceneObject* BackCallLight = nullptr;
    float tT = 0;
    float tR = 0;
    float tL = 0;
    engine::Vec3 starValue{};
    bool top = false;
    bool right = false;
    bool left = false;
    bool back = false;
    bool back2 = false;
    bool colControl1 = false;
    bool colControl2 = false;
    bool colControl3 = false;
    bool permission = false;
    float enamyLockSpeed = 0.2f;
    engine::Collider* slayerCollider = nullptr;
    bool enmayLock = false;
    bool gameOver = false;

    void arrowAndCircle();
    void enamyLock();
    void lockTime();
    void permissionBack();
    void goBack();
    void sahderSystem();
    void backStabiler();
    void backAtive();
    void backClose();
    void colCTRL1();
    void colCTRLL1();
    void colCTRL2();
    void colCTRLL2();
    void colCTRL3();
    void colCTRLL3();

    void onStart() override;
    void frameStep() override;
    void onPointerDrag() override;
    void onPointerRelease() override;
    void onCollision(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void setAnim(const char* flag, bool on);
    static void showRenderer(engine::SceneObject* o, bool on);
};
