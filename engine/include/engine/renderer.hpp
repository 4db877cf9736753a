// For the game and content.
// MeshRenderer: draws a mesh with a material at its object's transform.
// The material assigned is shared (changing it changes every renderer that
// uses it); material() gives this renderer its own copy, made on the first call,
// so that a per-object change (a scroll, a fade) leaves the shared one alone.
#pragma once

#include <engine/component.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef shape, MaterialRef material) : mesh(std::move(shape)), shared_(std::move(material)) {}

    MeshRef mesh;
    bool visible = true;  // shown or hidden without touching the object

    // The material assigned to this renderer (not its own copy).
    const MaterialRef& sharedMaterial() const { return shared_; }
    // Assigns a shared material; drops this renderer's own copy, if any.
    void setSharedMaterial(MaterialRef material);
    // This renderer's own material: a copy of the shared one made on the first
    // call (a default material when none is assigned).
    Material& material();
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What is drawn: the own copy when there is one, else the shared material.
    const Material* drawnMaterial() const { return own_ ? own_.get() : shared_.get(); }

private:
    MaterialRef shared_;
    MaterialRef own_;
};

}  // namespace engine
