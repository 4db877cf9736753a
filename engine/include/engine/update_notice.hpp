// The small notice that a new version of the game is ready to start: in the
// browser, the page has fetched and put in place a new version, which is
// otherwise taken at the next start. It says so in the player's language
// (the localisation keys "updateReady", "updateNow", "updateLater") with two
// controls, Update and Later, which touch, the mouse and the keys' focus
// reach as any other (it covers no control of the game, and the focus does
// not start on it). Update hands over to the platform (`accept`: the page
// starts again on the new version); Later puts it away until another version
// is offered. It is shown only where `shownWhere` says (the game's menu:
// never under a level being played), and waits while a panel of the game is
// open over its place. One engine object set aside from the
// game's, made when first shown and kept across scene loads: the game's state
// is the same whether it shows or not.
#pragma once

#include <engine/module.hpp>
#include <engine/scene_object.hpp>

#include <functional>
#include <string>

namespace engine {

class Engine;
class TextLabel;

class UpdateNotice : public Module {
public:
    // Above the game's panels, below the store's notice, the ad overlay and the banner.
    static constexpr int kLayer = (1 << 20) - 3;

    // Where it may show (everywhere when unset).
    std::function<bool(const Engine&)> shownWhere;
    // The player said Update.
    std::function<void()> accept;

    // A new version is ready: the notice shows (again, if put away), where it may.
    void offer();
    bool offered() const { return offered_; }

    void update() override;

    // The notice, once made (null before); shown while it is active.
    SceneObject* notice() const;

private:
    void build();
    void answer(bool update);
    bool underPanel(SceneObject& root) const;

    bool offered_ = false;
    ObjectId root_ = 0;
    TextLabel* text_ = nullptr;
    TextLabel* updateText_ = nullptr;
    TextLabel* laterText_ = nullptr;
    std::string shownLanguage_;
    bool worded_ = false;  // its texts are in shownLanguage_
};

}  // namespace engine
