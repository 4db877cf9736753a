// The interface of the game scene: the HUD, the slow-time tint and every panel
// of a level's life (won, tap to play, the tutorial, the end of the game, the
// revive offer, lost, paused). Each builder makes its panel, hidden, with its
// buttons clicking, and returns what buildGameScene wires to the managers.
#pragma once

#include "widgets.hpp"

#include <engine/animator.hpp>
#include <engine/engine.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <array>

namespace content {

// Along the top the level caption, the enemy count and the level's gold; along
// the bottom the life bar; on the left the power-up buttons with their seconds
// and the rings that flash when a power-up arrives.
struct Hud {
    engine::SceneObject* levelTXT = nullptr;
    engine::SceneObject* enemyBar = nullptr;
    engine::TextLabel* enemyNumber = nullptr;
    engine::SceneObject* levelGold = nullptr;
    engine::Image* lifeBar = nullptr;
    engine::Button* timeButton = nullptr;
    engine::Button* laserButton = nullptr;
    engine::Button* lightningButton = nullptr;
    engine::TextLabel* laserTime = nullptr;
    engine::TextLabel* lightningTime = nullptr;
    engine::TextLabel* timeSlowTime = nullptr;
    engine::SceneObject* laserEffect = nullptr;
    engine::SceneObject* lightningEffect = nullptr;
    engine::SceneObject* timeEffect = nullptr;
    // What each power-up does, hidden: laser, lightning, slow time.
    std::array<engine::SceneObject*, 3> cards{};
};
Hud buildHud(engine::Engine& e);

// The cold tint over the field while slow time runs.
engine::SceneObject& buildSlowTimeVisual(engine::Engine& e);

// The level is won: its gold, the reward video (two times, or five after a
// bonus star) and collect; and the world points behind the panel where the
// gold effects appear.
struct WinPanel {
    engine::SceneObject* root = nullptr;
    engine::TextLabel* goldText = nullptr;
    engine::Animator* goldAnim = nullptr;  // the coin's beats; their first calls the jingle
    engine::SceneObject* effect2x = nullptr;
    engine::SceneObject* effect5x = nullptr;
    engine::Button* reward = nullptr;     // the video, two times
    engine::Image* rewardMark = nullptr;  // the video mark on it
    engine::TextLabel* rewardText = nullptr;
    engine::SceneObject* text2x = nullptr;
    engine::SceneObject* text5x = nullptr;
    engine::Button* fiveTimes = nullptr;  // over the reward button in five-times mode
    engine::Button* collect = nullptr;
    engine::SceneObject* goldPos = nullptr;
    std::array<engine::SceneObject*, 3> rewardedGoldPos{};
};
WinPanel buildWinPanel(engine::Engine& e);

// Between levels: a tap anywhere plays the next.
struct TapToPlayPanel {
    engine::SceneObject* root = nullptr;
    engine::Button* tap = nullptr;
};
TapToPlayPanel buildTapToPlayPanel(engine::Engine& e);

// How to play, on the first opening and at level 0.
struct TutorialPanel {
    engine::SceneObject* root = nullptr;
    engine::Button* ok = nullptr;
};
TutorialPanel buildTutorialPanel(engine::Engine& e);

// Every level is cleared: the way back is the menu.
struct LevelEndPanel {
    engine::SceneObject* root = nullptr;
    engine::Button* menu = nullptr;
};
LevelEndPanel buildLevelEndPanel(engine::Engine& e);

// Out of life: the countdown, its bar, the revive video and the gold kept otherwise.
struct RevivePanel {
    engine::SceneObject* root = nullptr;
    engine::TextLabel* reviveTime = nullptr;
    engine::Image* bar = nullptr;
    engine::Button* revive = nullptr;
    engine::TextLabel* lostGold = nullptr;
};
RevivePanel buildRevivePanel(engine::Engine& e);

// The level is lost: the gold kept and replay.
struct LosePanel {
    engine::SceneObject* root = nullptr;
    engine::Animator* goldAnim = nullptr;
    engine::Button* replay = nullptr;
};
LosePanel buildLosePanel(engine::Engine& e);

// Paused by the back key: resume, replay, the menu, and the sound and
// vibration switches.
struct PausePanel {
    engine::SceneObject* root = nullptr;
    engine::Button* resume = nullptr;
    engine::Button* replay = nullptr;
    engine::Button* menu = nullptr;
    SwitchRow sound, vibration;
};
PausePanel buildPausePanel(engine::Engine& e);

}  // namespace content
