/*
 * Offers an update in a panel with two buttons. offer() only raises a flag; update() builds the
 * panel when it is first wanted, then decides whether it shows and words it. Either button ends in
 * answer(), which withdraws the offer and, for the update button, calls `accept`. The panel is
 * looked up by id, and built again if it is no longer found.
 */
#include <engine/update_notice.hpp>

#include "ui/ui_module.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <vector>

namespace engine {

namespace {

// Below the top bar and the title, above the menu's field: over nothing the
// player presses.
constexpr Vec2 kSize{500, 64};
constexpr float kTop = -214;

// Makes a button with a centred label and hands the label back through `caption`, still empty:
// update() words it later. A radius of half the height gives round ends, 23 for a height of 46.
Button& control(Engine& e, SceneObject& parent, const char* name, Vec2 size, Vec2 offset, Color fill, Color ink,
                TextLabel*& caption) {
    SceneObject& o = e.createObject(name, &parent);
    o.add<UiRect>(Anchor::Right, size, offset);
    auto& plate = o.add<Image>(fill);
    plate.cornerRadius = size.y * 0.5f;
    auto& button = o.add<Button>();
    SceneObject& label = e.createObject("label", &o);
    label.add<UiRect>(Anchor::Center, size, Vec2{});
    caption = &label.add<TextLabel>("", 18.0f);
    caption->color = ink;
    caption->bold = true;
    return button;
}

}  // namespace

SceneObject* UpdateNotice::notice() const { return root_ ? engine_->findById(root_) : nullptr; }

// Nothing is shown until the next update(). Calling it after an answer makes the offer again.
void UpdateNotice::offer() { offered_ = true; }

void UpdateNotice::build() {
    // Lives to the end of build(), so the objects control() creates are made under it as well.
    Engine::SetAside aside(*engine_);
    SceneObject& o = engine_->createObject("UpdateNotice");
    auto& rect = o.add<UiRect>(Anchor::Top, kSize, Vec2{0, kTop});
    rect.layer = kLayer;
    auto& plate = o.add<Image>(Color{0.05f, 0.06f, 0.09f, 0.86f});
    plate.cornerRadius = 16;
    SceneObject& words = engine_->createObject("text", &o);
    words.add<UiRect>(Anchor::Left, Vec2{262, kSize.y}, Vec2{16, 0});
    text_ = &words.add<TextLabel>("", 18.0f);
    text_->color = Color{1.0f, 0.86f, 0.55f, 1};
    text_->alignment = TextAlign::Left;
    const Color gold = Color::rgb(0xffc93c), ink = Color::rgb(0x10142a), quiet = Color::rgb(0x59607f);
    // The offset of -104 is the later button's 10 from the edge, its width of 84 and a gap of 10.
    control(*engine_, o, "update", {116, 46}, {-104, 0}, gold, ink, updateText_).addClickHandler([this] {
        answer(true);
    });
    control(*engine_, o, "later", {84, 46}, {-10, 0}, quiet, Color{1, 1, 1, 1}, laterText_).addClickHandler([this] {
        answer(false);
    });
    engine_->keepAcrossLoads(o);
    root_ = o.id();
    // The labels are new and empty, so the next showing must word them even if the language is
    // unchanged.
    worded_ = false;
}

// The offer is withdrawn and the panel hidden before `accept` runs, so an offer() made from inside
// it is not undone here.
void UpdateNotice::answer(bool update) {
    offered_ = false;
    if (SceneObject* o = notice()) o->setActive(false);
    if (update && accept) accept();
}

// A panel of the game (a screen that guards its first moments against
// presses) over the notice's place: the notice waits for it to close.
bool UpdateNotice::underPanel(SceneObject& root) const {
    auto* ui = engine_->module<UiModule>();
    auto* rect = root.get<UiRect>();
    if (!ui || !rect) return false;
    std::vector<SceneObject*> order = ui->drawOrder();
    // Without this the hit test at the notice's centre could find the notice itself.
    std::erase_if(order, [&root](SceneObject* o) { return &o->root() == &root; });
    // Climbs from the object that was hit through its parents, since the guard may sit on the
    // panel while the hit lands on a child.
    for (SceneObject* o = ui->hitTest(rect->screenRect().centre(), order); o; o = o->parent())
        if (auto* r = o->get<UiRect>(); r && r->pressGuard > 0) return true;
    return false;
}

void UpdateNotice::update() {
    // With no `shownWhere` set, the offer may show anywhere.
    bool show = offered_ && (!shownWhere || shownWhere(*engine_));
    SceneObject* root = notice();
    if (!root) {
        root_ = 0;
        if (!show) return;
        build();
        root = notice();
    }
    // Comes after build() because underPanel() needs the notice's rect; a panel just built can
    // therefore be hidden again in the same update.
    show = show && !underPanel(*root);
    if (root->activeSelf() != show) root->setActive(show);
    if (!show) return;
    const Localisation* words = engine_->module<Localisation>();
    const std::string language = words ? words->language() : std::string();
    // A language change while the notice is hidden does not get this far; the rewording happens at
    // the next showing.
    if (worded_ && language == shownLanguage_) return;
    worded_ = true;
    shownLanguage_ = language;
    auto say = [words](TextLabel* label, const char* key, const char* english) {
        label->text = words && words->has(key) ? *words->text(key) : english;
    };
    say(text_, "updateReady", "A new version is ready");
    say(updateText_, "updateNow", "Update");
    say(laterText_, "updateLater", "Later");
}

}  // namespace engine
