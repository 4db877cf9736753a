// Building blocks for scene content: the game's palette and shared materials,
// and small helpers that make interface panels, labels, buttons and world
// objects with the engine's parts.
#pragma once

#include <engine/engine.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <string>

namespace content {

namespace palette {
inline const engine::Color night = engine::Color::rgb(0x141a33);
inline const engine::Color panel = engine::Color::rgb(0x222b52, 0.96f);
inline const engine::Color panelEdge = engine::Color::rgb(0x3c4a8a);
inline const engine::Color dim = engine::Color{0.02f, 0.03f, 0.08f, 0.72f};
inline const engine::Color gold = engine::Color::rgb(0xffc93c);
inline const engine::Color white = engine::Color{1, 1, 1, 1};
inline const engine::Color ink = engine::Color::rgb(0x10142a);
inline const engine::Color green = engine::Color::rgb(0x3ddc84);
inline const engine::Color red = engine::Color::rgb(0xff4d5e);
inline const engine::Color redText = engine::Color::rgb(0xff7a85);  // red that reads as text on a panel
inline const engine::Color blue = engine::Color::rgb(0x4a5bd6);     // buttons with a white caption
inline const engine::Color cyan = engine::Color::rgb(0x3ad7ff);
inline const engine::Color purple = engine::Color::rgb(0xb45cff);
inline const engine::Color orange = engine::Color::rgb(0xff9a3c);
inline const engine::Color muted = engine::Color::rgb(0x9aa4d6);
}  // namespace palette

// A flat, unlit material of one colour (effects, glows).
engine::MaterialRef flatMaterial(engine::Color color, bool transparent = false);
// A lit material with a glow colour that the game's glow float (looks::glow) drives.
engine::MaterialRef glowMaterial(engine::Color color, engine::Color glow, float amount = 0.0f);

// A world object drawing `mesh` with `material`.
engine::SceneObject& worldObject(engine::Engine& e, const std::string& name, engine::MeshRef mesh,
                                 engine::MaterialRef material, engine::Vec3 position, engine::Vec3 scale,
                                 engine::SceneObject* parent = nullptr);
// A world-space label (faces the camera), fontSize in world units, bold with a dark outline.
engine::TextLabel& worldLabel(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                              const std::string& text, float fontSize, engine::Vec3 localPosition,
                              engine::Color color = palette::white);

// ---- Interface ----------------------------------------------------------------
// An interface object under `parent` (a screen root when null), anchored.
engine::SceneObject& uiObject(engine::Engine& e, const std::string& name, engine::SceneObject* parent,
                              engine::Anchor anchor, engine::Vec2 size, engine::Vec2 offset = {});
// A full-screen root (a panel or an overlay) on `layer`, with a dimming backdrop.
// Its buttons never take a press that began before it was shown, so that a
// finger put down on what was there before does not land on one of them;
// for kPanelPressGuard seconds the panel is still arriving (bots wait it out),
// but a press that begins once it shows is taken.
inline constexpr float kPanelPressGuard = 0.5f;
engine::SceneObject& uiScreen(engine::Engine& e, const std::string& name, int layer,
                              engine::Color backdrop = palette::dim);
// A root the size and place of the play field: the 540 x 960 reference rect in
// the middle of the screen, where the field is drawn at any window shape. What
// belongs to the field (its HUD, the menu's screen) anchors to it, not to the
// window's corners.
engine::SceneObject& uiField(engine::Engine& e, const std::string& name, int layer);
// Covers the screen outside the play field in the background colour, so that
// the scenery ends at the field's edge on a wide or tall window.
void addFieldCurtains(engine::Engine& e);
engine::Image& uiImage(engine::Engine& e, const std::string& name, engine::SceneObject* parent, engine::Anchor anchor,
                       engine::Vec2 size, engine::Vec2 offset, engine::Color color, float cornerRadius = 0);
engine::TextLabel& uiLabel(engine::Engine& e, const std::string& name, engine::SceneObject* parent,
                           const std::string& text, float fontSize, engine::Anchor anchor, engine::Vec2 size,
                           engine::Vec2 offset = {}, engine::Color color = palette::white, bool bold = false);
// A rounded button with a caption; the caption label is its child named "label".
engine::Button& uiButton(engine::Engine& e, const std::string& name, engine::SceneObject* parent,
                         const std::string& caption, engine::Anchor anchor, engine::Vec2 size, engine::Vec2 offset,
                         engine::Color color, engine::Color textColor = palette::ink, float fontSize = 30);

// Procedural sprites.
engine::SpriteRef coinSprite();
engine::SpriteRef videoSprite();  // a play mark on a film frame: "watch a video"
engine::SpriteRef starSprite();   // the five-times mark
engine::SpriteRef handSprite();   // a pointing hand, fingertip at the top middle
engine::SpriteRef ringSprite();   // a soft round dot with a rim (a touch, a hero in miniature)

}  // namespace content
