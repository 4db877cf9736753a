// The cloud layer: scrolls the texture of its renderer sideways with the game
// clock, and offers three calls that scroll the shared materials of three
// cloud meshes at their own speeds.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/renderer.hpp>

class cloud : public engine::Behaviour {
public:
    float speed = 0.1f;
    float speedTwo = 0.1f;
    float speedTree = 0.1f;
    engine::MeshRenderer* meshOne = nullptr;
    engine::MeshRenderer* meshTwo = nullptr;
    engine::MeshRenderer* meshTree = nullptr;
    engine::Vec2 savedOffsetOne{};
    engine::MeshRenderer* rend = nullptr;

    void cloudOne();
    void cloudTwo();
    void cloudTree();

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    void onDisable() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
