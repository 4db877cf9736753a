// A ring round the hero after a shot: it fills until the hero can be taken
// hold of again (the return's end, `backTime` and the return after the
// release) and turns gold when the blade is back at its strength (the shot
// cycle's turn), then goes. It reads those times from the hero's controller
// and changes nothing of it.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>

class playerContoller;

namespace engine {
class MeshRenderer;
}

namespace content {

class HeroRing : public engine::Behaviour {
public:
    enum class Stage { Idle, Filling, Ready, Strong };
    static constexpr int kSteps = 32;            // the ring's segments
    static constexpr float kStrongShown = 0.6f;  // seconds the gold ring stays

    engine::MeshRenderer* ring = nullptr;  // on a child of the hero
    engine::Color filling{1, 1, 1, 0.55f};
    engine::Color ready{0.35f, 0.9f, 1, 0.85f};
    engine::Color strong{1, 0.8f, 0.25f, 0.95f};

    // What the ring shows `since` seconds after a release.
    static float fillAt(float since, float grabAt);
    static Stage stageAt(float since, float grabAt, float strongAt);

    // The hero can be taken hold of this long after a release, and its blade
    // is at strength this long after it.
    float grabSeconds() const;
    float strongSeconds() const;

    float fill() const { return fill_; }
    Stage stage() const { return stage_; }

    void onStart() override;
    void frameStep() override;

private:
    void draw();

    playerContoller* hero_ = nullptr;
    bool couldShoot_ = false;
    bool running_ = false;
    float since_ = 0;
    float fill_ = 0;
    Stage stage_ = Stage::Idle;
    int drawnStep_ = -1;
    Stage drawnStage_ = Stage::Idle;
};

// The ring's meshes: `steps` of `HeroRing::kSteps` segments of a ring of
// radii `inner` to `outer`, from the top clockwise; null for none. Made once
// for each number of segments, at the radii of the first call.
engine::MeshRef heroRingMesh(int steps, float inner, float outer);

}  // namespace content
