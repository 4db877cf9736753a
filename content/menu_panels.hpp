// The interface of the main menu: the main screen and the panels it opens
// (the shop, the daily chest, settings, the studio's other game, the exit
// question, the studio). Each builder makes its panel with its buttons
// clicking and its labels translated, and returns what buildMenuScene wires to
// the menu's controllers.
#pragma once

#include "widgets.hpp"

#include <engine/animator.hpp>
#include <engine/engine.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <array>
#include <vector>

namespace content {

// The title, the total gold, the studio's info button, play, the three panel
// buttons, and the mark on the upgrades button when an upgrade is affordable.
struct MainScreen {
    engine::TextLabel* gold = nullptr;
    engine::Button* info = nullptr;
    engine::Button* play = nullptr;
    engine::Button* upgrades = nullptr;
    engine::Button* chest = nullptr;
    engine::Button* settings = nullptr;
    engine::Animator* upFlag = nullptr;
    engine::SceneObject* upFlagParticle = nullptr;
};
MainScreen buildMainScreen(engine::Engine& e);

// The shop: four upgrades (blade damage, slow time, laser, lightning), each
// with its level and a buy button with its price; seven skins by colour id,
// each with a select control and, but for the base skin, a buy control with
// its price lying over it.
struct ShopPanel {
    struct Upgrade {
        engine::TextLabel* value = nullptr;
        engine::TextLabel* price = nullptr;
        engine::Button* buy = nullptr;
    };
    struct Skin {
        int price = 0;
        engine::Button* select = nullptr;
        engine::Button* buy = nullptr;             // null for the base skin, owned from the start
        engine::SceneObject* buyObject = nullptr;  // the buy control, or an empty stand-in
    };
    engine::Animator* anim = nullptr;  // "upActive" opens it
    std::array<Upgrade, 4> upgrades;
    std::array<Skin, 7> skins;
    std::array<engine::SceneObject*, 7> wornMarks{};  // a ring round the skin worn, by colour id
    engine::SceneObject* notEnoughGold = nullptr;     // said for a moment, hidden while idle
    engine::Button* close = nullptr;
};
ShopPanel buildShopPanel(engine::Engine& e);

// The daily chest: its lid, the gold inside, collect, twice for a video, close.
struct ChestPanel {
    engine::Animator* anim = nullptr;  // "open" opens it
    engine::SceneObject* littleGolds = nullptr;
    engine::SceneObject* fullGolds = nullptr;
    engine::Animator* chest = nullptr;  // the lid
    engine::TextLabel* gold = nullptr;
    engine::Button* claim = nullptr;
    engine::Button* twice = nullptr;
    engine::Button* close = nullptr;
};
ChestPanel buildChestPanel(engine::Engine& e);

// Settings: the sound and vibration switches, the two volumes and mute, the
// language, more games, reset progress.
struct SettingsPanel {
    engine::Animator* anim = nullptr;  // "open" opens it
    SwitchRow sound, vibration;
    engine::Slider* sfx = nullptr;
    engine::Slider* music = nullptr;
    engine::Toggle* mute = nullptr;
    engine::SceneObject* soundOn = nullptr;
    engine::Button* moreGames = nullptr;
    engine::Button* display = nullptr;  // opens the Display panel
    engine::Button* resetProgress = nullptr;
    engine::Button* close = nullptr;
    engine::SceneObject* plate = nullptr;
};
SettingsPanel buildSettingsPanel(engine::Engine& e);

// The player's copy of the progress: Export and Import beside Reset progress
// on the settings' plate, a panel of news (where the file went, why one was
// refused), the files to import and the question before one replaces the
// progress. Made after the rest of the menu.
struct BackupPanels {
    engine::Button* exportButton = nullptr;
    engine::Button* importButton = nullptr;
    engine::SceneObject* message = nullptr;
    engine::TextLabel* messageText = nullptr;
    engine::Button* messageOk = nullptr;
    engine::SceneObject* files = nullptr;
    std::vector<engine::Button*> fileButtons;
    engine::Button* filesCancel = nullptr;
    engine::SceneObject* confirm = nullptr;
    engine::TextLabel* confirmText = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
};
BackupPanels buildBackupPanels(engine::Engine& e, engine::SceneObject& settingsPlate);

// Display: the text size, high contrast, reduced motion and full screen, over
// the settings. The full-screen row is the window's (set aside from the
// game's objects): the game's state is the same with or without a window.
struct DisplayPanel {
    engine::SceneObject* root = nullptr;  // hidden while closed
    std::array<engine::Button*, 3> sizes{};
    std::array<engine::SceneObject*, 3> sizeMarks{};  // a gold rim round the size chosen
    SwitchRow highContrast, reducedMotion, fullscreen;
    engine::Button* close = nullptr;
};
DisplayPanel buildDisplayPanel(engine::Engine& e);

// The studio's other game.
struct QuessaPanel {
    engine::Animator* anim = nullptr;  // "open" opens it
    engine::Button* get = nullptr;
    engine::Button* close = nullptr;
};
QuessaPanel buildQuessaPanel(engine::Engine& e);

// Leaving the game, asked by the back key.
struct ExitPanel {
    engine::SceneObject* root = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
};
ExitPanel buildExitPanel(engine::Engine& e);

// Resetting the progress, asked first.
struct ResetPanel {
    engine::SceneObject* root = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
};
ResetPanel buildResetPanel(engine::Engine& e);

// The studio: its pages and close, which plays the closing animation.
struct StudioPanel {
    engine::SceneObject* root = nullptr;
    engine::Animator* anim = nullptr;  // "oo" closes it
    engine::Button* instagram = nullptr;
    engine::Button* twitter = nullptr;
    engine::Button* googlePlay = nullptr;
    engine::Button* close = nullptr;
};
StudioPanel buildStudioPanel(engine::Engine& e);

}  // namespace content
