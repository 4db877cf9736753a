/*
 * On each update, picks the wording for the store's state, makes the notice once there is
 * something to say, then shows, hides or rewords it. The object is looked up by id every time, so
 * one that can no longer be found is made again when next needed.
 */
#include "services/store_notice.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

namespace engine {

namespace {

struct Wording {
    const char* key;
    const char* english;  // when the language has no text for it
};

// Null means there is nothing to say. The wordings are static, so the returned pointer stays valid
// after the call.
const Wording* wordingFor(StoreState state) {
    static constexpr Wording memory{"storeMemory", "Progress is kept for this session only"};
    static constexpr Wording elsewhere{"storeElsewhere",
                                       "The game is open in another window: progress here is not saved"};
    static constexpr Wording failing{"storeFailing", "Progress cannot be saved right now"};
    switch (state) {
        case StoreState::Memory: return &memory;
        case StoreState::Elsewhere: return &elsewhere;
        case StoreState::Failing: return &failing;
        case StoreState::Saved: return nullptr;
    }
    return nullptr;
}

}  // namespace

SceneObject* StoreNotice::notice() const { return root_ ? engine_->findById(root_) : nullptr; }

std::string StoreNotice::text() const {
    SceneObject* o = notice();
    return o && o->activeSelf() && label_ ? label_->text : std::string();
}

void StoreNotice::update() {
    const KeyValueStore& store = engine_->store();
    const Wording* wording = store.wantsFile() ? wordingFor(store.state()) : nullptr;
    SceneObject* root = notice();
    if (!root) {
        root_ = 0;
        // The label belonged to the object that is no longer found, so its pointer must not be
        // used again.
        label_ = nullptr;
        if (!wording) return;
        SceneObject& o = engine_->createAsideObject("StoreNotice");
        o.setTag(kTag);
        // Under the top bars, clear of the menu's buttons and the play scene's life bar.
        auto& rect = o.add<UiRect>(Anchor::Top, Vec2{500, 34}, Vec2{0, -166});
        rect.layer = kLayer;
        auto& plate = o.add<Image>(Color{0.05f, 0.06f, 0.09f, 0.78f});
        plate.cornerRadius = 12;
        plate.raycastTarget = false;  // play goes on under it
        label_ = &o.add<TextLabel>("", 17.0f);
        label_->color = Color{1.0f, 0.86f, 0.55f, 1};
        engine_->keepAcrossLoads(o);
        root_ = o.id();
        root = &o;
        shownLanguage_.clear();
    }
    if (!wording) {
        // Text and remembered state stay as they are, so a return to the same state in the same
        // language needs no rewording.
        if (root->activeSelf()) root->setActive(false);
        return;
    }
    if (!root->activeSelf()) root->setActive(true);
    const Localisation* words = engine_->module<Localisation>();
    const std::string language = words ? words->language() : std::string();
    // The empty-text test covers a newly made label: with no Localisation module the language is
    // "", equal to the cleared shownLanguage_, and the state may match too, yet the label still
    // has to be written.
    if (store.state() == shownState_ && language == shownLanguage_ && !label_->text.empty()) return;
    shownState_ = store.state();
    shownLanguage_ = language;
    // has() comes first because text() logs an error for a missing key.
    label_->text = words && words->has(wording->key) ? *words->text(wording->key) : wording->english;
}

}  // namespace engine
