#include "autoplay.hpp"

#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/EnemyBoss.hpp"
#include "enemies/destrotControl.hpp"
#include "enemies/fıceXgold.hpp"
#include "enemies/rocketEnemy.hpp"
#include "level/levelManager.hpp"
#include "player/playerContoller.hpp"

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/local_ads.hpp>
#include <engine/log.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>

namespace content {

using namespace engine;

namespace {

// Plays like a person: it looks at what is on the screen (panels, the hero,
// the enemies), and answers with pointer presses, drags and releases. It looks
// late in the frame, before the frame's removals: an object whose removal is
// asked for is gone from the screen a person would see, so it is passed over.
class Autoplay final : public Module {
public:
    void update() override {
        Engine& e = *engine_;
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (auto* ads = e.module<LocalAdProvider>(); ads && ads->videoShowing()) return;  // watch it to the end

        auto* manager = e.findFirst<levelManager>();
        if (manager != manager_) {  // a new scene: a new attempt
            manager_ = manager;
            revived_ = false;
            aim_ = Aim::None;
        }
        if (manager && manager->levelCont != level_) {
            level_ = manager->levelCont;
            revived_ = false;
        }

        if (aim_ != Aim::None) {
            continueShot(e);
            return;
        }
        if (e.activeSceneName() == "Menu") {
            if (shopping_ && shop(e)) return;
            shopping_ = false;
            click(e, "menu", "play");
            return;
        }
        if (click(e, "tutorialPanel", "button")) return;
        // Between levels, with gold to spend, a trip to the shop for a sharper blade.
        if (e.findByName("tabToPlayButoon") && wantsToShop(e)) {
            if (click(e, "pausePanel", "menu")) {
                shopping_ = true;
                return;
            }
            e.input().back();  // pause first
            wait_ = 10;
            return;
        }
        if (e.findByName("revivePanel") && !revived_ && click(e, "revivePanel", "riveveButton")) {
            revived_ = true;
            wait_ = 20;
            return;
        }
        if (click(e, "losePanel", "replay")) return;
        // The gold is paid 1.5 s after the win: a person watches it land first.
        if (e.findByName("winPanel")) {
            if (++winFrames_ > 150 && click(e, "winPanel", "collect")) winFrames_ = 0;
            return;
        }
        winFrames_ = 0;
        if (click(e, "tabToPlayButoon", "")) return;
        if (e.findByName("revivePanel") || e.findByName("winPanel") || e.findByName("losePanel")) return;
        if (firePowerUp(e)) return;
        startShot(e);
    }

private:
    enum class Aim { None, Pressed, Pulling, Holding };

    // Clicks the named button (a child of `panel`, or the panel itself) when it
    // is on the screen and can be pressed.
    bool click(Engine& e, const char* panel, const char* button) {
        SceneObject* root = e.findByName(panel);
        if (!root) return false;
        SceneObject* target = *button ? root->findInTree(button) : root;
        if (!target || !target->activeInHierarchy()) return false;
        auto* b = target->get<Button>();
        auto* rect = target->get<UiRect>();
        if (!b || !rect || !b->interactable) return false;
        Vec2 at = rect->screenRect().centre();
        e.input().press(at);
        e.input().release(at);
        wait_ = 10;  // let the screen settle before looking again
        return true;
    }

    // A granted power-up is fired once the enemies come close to the line.
    bool firePowerUp(Engine& e) {
        float lowest = 1e9f;
        for (SceneObject* o : e.findWithTag(tags::enamy))
            if (!o->removalRequested()) lowest = std::min(lowest, o->position().y);
        if (lowest > 0.5f) return false;
        for (const char* name : {"laserButton", "lightningButton", "timeButton"})
            if (click(e, "hud", name)) return true;
        return false;
    }

    // Worth a visit once the gold covers the next blade upgrade as a person
    // would remember its price: 250 at first, 500 more after each.
    bool wantsToShop(Engine& e) {
        auto* inv = e.findFirst<inventory>();
        return inv && inv->gold >= 250 + 500 * inv->bladeDamage;
    }

    // In the menu: open the upgrades, buy blade damage while it can be afforded, close.
    bool shop(Engine& e) {
        SceneObject* panel = e.findByName("upgradePanel");
        SceneObject* card = panel ? panel->child("card") : nullptr;
        if (!card || !card->activeSelf()) return click(e, "menu", "upgrades");
        SceneObject* row = card->findInTree("row0");
        if (row && click(*row, "buy")) return true;
        return !click(*card, "close");  // done: the next look goes to Play
    }
    bool click(SceneObject& root, const char* button) {
        SceneObject* target = root.findInTree(button);
        if (!target || !target->activeInHierarchy()) return false;
        auto* b = target->get<Button>();
        auto* rect = target->get<UiRect>();
        if (!b || !rect || !b->interactable) return false;
        Vec2 at = rect->screenRect().centre();
        engine_->input().press(at);
        engine_->input().release(at);
        wait_ = 10;
        return true;
    }

    Vec2 toScreen(Engine& e, Vec3 world) {
        Camera* camera = Camera::main(e);
        if (!camera) return {};
        Vec3 s = camera->worldToScreen(world);
        return {s.x, s.y};
    }

    void startShot(Engine& e) {
        auto* hero = e.findFirst<playerContoller>();
        if (!hero || !hero->permission || hero->back || hero->shootValue <= 0) return;
        // The enemy closest to the line first; when nothing presses, the
        // launcher, then the life area block, then the bonus star.
        SceneObject* target = nullptr;
        SceneObject* launcher = nullptr;
        SceneObject* block = nullptr;
        for (SceneObject* o : e.findWithTag(tags::enamy)) {
            if (o->removalRequested()) continue;
            if (o->get<rocketEnemy>()) {
                launcher = o;
                continue;
            }
            if (o->get<destrotControl>()) {
                block = o;
                continue;
            }
            if (o->get<EnemyBoss>()) {  // a boss stays up by its stop line: grind it when nothing presses
                launcher = launcher ? launcher : o;
                continue;
            }
            if (!target || o->position().y < target->position().y) target = o;
        }
        SceneObject* star = nullptr;
        if (auto* s = e.findFirst<fıceXgold>(); s && !s->object().removalRequested()) star = &s->object();
        if (!target || target->position().y > 0.5f) {
            if (launcher)
                target = launcher;
            else if (block)
                target = block;
            else if (star && !target)
                target = star;
        }
        if (!target) return;

        Vec3 h = hero->object().position();
        Vec3 t = target->position();
        Vec3 dir = Vec3{t.x - h.x, t.y - h.y, 0}.normalized();
        if (dir.lengthSquared() == 0) return;
        // Pull the other way: against enemies as far as the screen allows (past 2
        // units is full power, and the hero bounces through many); against the
        // launcher softly, so the hero drifts in and stays to grind it down.
        const bool soft = target->get<rocketEnemy>() != nullptr || target->get<EnemyBoss>() != nullptr;
        // A soft shot's reach is about six pull lengths: stop just past the middle of the target.
        float pull = soft ? std::clamp((Vec3{t.x - h.x, t.y - h.y, 0}.length() + 0.4f) / 6.0f, 0.25f, 1.9f) : 2.4f;
        Vec2 size = e.screenSize();
        Vec2 hs = toScreen(e, h);
        for (; pull > 0.25f; pull -= 0.05f) {
            Vec2 p = toScreen(e, h - dir * pull);
            if (p.x > 4 && p.y > 4 && p.x < size.x - 4 && p.y < size.y - 4) break;
        }
        from_ = hs;
        to_ = toScreen(e, h - dir * pull);
        e.input().move(from_);
        e.input().press(from_);
        aim_ = Aim::Pressed;
        step_ = 0;
    }

    void continueShot(Engine& e) {
        constexpr int kPullFrames = 8, kHoldFrames = 4;
        ++step_;
        switch (aim_) {
            case Aim::Pressed:
                aim_ = Aim::Pulling;
                step_ = 0;
                break;
            case Aim::Pulling: {
                float f = static_cast<float>(step_) / kPullFrames;
                e.input().move({from_.x + (to_.x - from_.x) * f, from_.y + (to_.y - from_.y) * f});
                if (step_ >= kPullFrames) {
                    aim_ = Aim::Holding;
                    step_ = 0;
                }
                break;
            }
            case Aim::Holding:
                if (step_ >= kHoldFrames) {
                    e.input().release(to_);
                    aim_ = Aim::None;
                    wait_ = 30;
                }
                break;
            case Aim::None: break;
        }
    }

    levelManager* manager_ = nullptr;
    int level_ = -1;
    bool revived_ = false;
    bool shopping_ = false;
    int wait_ = 0;
    int winFrames_ = 0;
    Aim aim_ = Aim::None;
    int step_ = 0;
    Vec2 from_{}, to_{};
};

}  // namespace

void addAutoplay(Engine& engine) { engine.addModule(std::make_unique<Autoplay>()); }

}  // namespace content
