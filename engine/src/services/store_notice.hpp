// The small notice that tells the player where progress goes when it is not
// being saved: kept for this session only, written by the game open in
// another window, or not writable right now. It follows the store's state at
// the end of every frame, in the player's language (the localisation keys
// "storeMemory", "storeElsewhere", "storeFailing"), and says nothing while
// the store saves or when no file was asked for. It is one engine object,
// made the first time it is needed and kept across scene loads; it takes no
// presses and stays out of the state hash, so a recording replayed from
// memory hashes as the run that saved to a file.
#pragma once

#include <engine/module.hpp>
#include <engine/scene_object.hpp>
#include <engine/store.hpp>

#include <string>

namespace engine {

class TextLabel;

class StoreNotice : public Module {
public:
    // Below the ad overlay and the banner, above every panel of the game.
    static constexpr int kLayer = (1 << 20) - 2;
    static constexpr const char* kTag = "storeNotice";

    void update() override;

    // The notice, once made (null before); shown while it is active.
    SceneObject* notice() const;
    // What it says now; empty while nothing is to be said.
    std::string text() const;

private:
    ObjectId root_ = 0;
    TextLabel* label_ = nullptr;
    StoreState shownState_ = StoreState::Saved;
    std::string shownLanguage_;
};

}  // namespace engine
