#include "autoplay.hpp"

#include "aim.hpp"
#include "layout.hpp"
#include "rules.hpp"

#include "common/field.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "economy/shopManager.hpp"
#include "enemies/Enamy.hpp"
#include "enemies/EnemyBoss.hpp"
#include "enemies/destrotControl.hpp"
#include "enemies/enamyBomb.hpp"
#include "enemies/ficeXgold.hpp"
#include "enemies/rocketEnemy.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "player/playerContoller.hpp"
#include "powerups/gameControl.hpp"

#include <engine/camera.hpp>
#include <engine/collider.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/local_ads.hpp>
#include <engine/physics_world.hpp>
#include <engine/ref.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace bot {

using namespace engine;

namespace {

// An ordinary enemy's centre is about this far above the attack line's face when it gets there.
constexpr float kEnemyHalfHeight = 0.15f;
constexpr double kTurn = playerContoller::kTurnSeconds;  // from a release to the hero's end of turn

// When a power-up pays, by the bot's judgement: enemies coming into the
// laser's band low in the field while it burns, standing in the lightning's
// column, or near the line; and a life low enough to fire at a single one.
constexpr float kBeamEntry = -0.5f, kBeamBelow = -0.6f;  // above the first, below the second by then
constexpr float kColumnHalf = 1.2f, kColumnTop = 4.5f;
constexpr float kSoonSeconds = 2.5f;
constexpr float kPressedLife = 45;

// A drag: the press, the pull over a few frames, a hold before the release.
constexpr int kPullFrames = 6, kHoldFrames = 3, kDragFrames = 1 + kPullFrames + kHoldFrames;

// What the shop sells, in the order of its rows.
enum Upgrade { kBlade, kSlowTime, kLaser, kLightning, kUpgrades };

// How many of each upgrade the bot wants by the time it plays a level: the
// blade first, so that one hit beats every ordinary enemy, then longer
// power-ups for the crowded levels where an enemy at the line costs 0.3 life
// a step, and a sharper blade again for the bosses.
struct Goal {
    int fromLevel;
    std::array<int, kUpgrades> wanted;
};
constexpr Goal kGoals[] = {
    {0, {3, 0, 0, 0}},  {20, {5, 0, 0, 0}},   {40, {6, 0, 2, 0}},   {60, {7, 1, 4, 1}},
    {90, {9, 2, 6, 2}}, {120, {10, 3, 7, 3}}, {150, {11, 3, 8, 3}},
};

// The time for an enemy at `y` coming down at `speed` to reach `lineY`, by the descent rule.
float secondsToLine(float y, float speed, float lineY) {
    if (y <= lineY) return 0;
    if (speed <= 1e-4f) return 1e6f;
    const float target = field::descentTarget.y;
    return engine::det::log((y - target) / (lineY - target)) / speed;
}

// It looks late in the frame, before the frame's removals: an object whose
// removal is asked for is gone from the screen a person would see, so it is
// passed over.
class Autoplay final : public Module {
public:
    void update() override {
        Engine& e = *engine_;
        if (drag_ != Drag::None) {
            continueDrag(e);
            return;
        }
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (auto* ads = e.module<LocalAdProvider>(); ads && ads->videoShowing()) return;  // watch it to the end
        if (e.activeSceneName() == "Menu") {
            menu(e);
            return;
        }
        game(e);
    }

private:
    enum class Drag { None, Pressed, Pulling, Holding };

    // ---- Looking and clicking ------------------------------------------------

    bool click(SceneObject* target) {
        if (!target || !target->activeInHierarchy()) return false;
        auto* b = target->get<Button>();
        auto* rect = target->get<UiRect>();
        // A panel just shown is still arriving: wait for it to settle, as a person does.
        if (!b || !rect || !b->interactable || panelSettling(*target)) return false;
        Vec2 at = rect->screenRect().centre();
        engine_->input().press(at);
        engine_->input().release(at);
        wait_ = 10;  // let the screen settle before looking again
        return true;
    }
    // The named button under `panel` (or the panel itself) when it is on the screen and can be pressed.
    bool click(const char* panel, const char* button) {
        SceneObject* root = engine_->findByName(panel);
        if (!root) return false;
        return click(*button ? root->findInTree(button) : root);
    }
    static bool shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

    Vec2 toScreen(Vec3 world) {
        Camera* camera = Camera::main(*engine_);
        if (!camera) return {};
        Vec3 s = camera->worldToScreen(world);
        return {s.x, s.y};
    }

    // ---- The menu and the shop ------------------------------------------------

    void menu(Engine& e) {
        if (shopping_) {
            if (shop(e)) return;
            shopping_ = false;
        }
        click("menu", "play");
    }

    // The next upgrade to buy before `level`: the cheapest of those still
    // short of the goal; past every goal, a sharper blade.
    int wanted(int level, const inventory& inv) const {
        const Goal* goal = &kGoals[0];
        for (const Goal& g : kGoals)
            if (level >= g.fromLevel) goal = &g;
        const std::array<int, kUpgrades> have{inv.bladeDamage, static_cast<int>(std::lround(inv.timeSlow)),
                                              static_cast<int>(std::lround(inv.inventoryLaserCount)),
                                              static_cast<int>(std::lround(inv.lightning))};
        int pick = -1;
        for (int u = 0; u < kUpgrades; ++u)
            if (have[u] < goal->wanted[u] && (pick < 0 || prices_[u] < prices_[pick])) pick = u;
        return pick < 0 ? kBlade : pick;
    }

    // Opens the upgrades, buys what the plan wants while the gold lasts, closes.
    // False once it is done.
    bool shop(Engine& e) {
        SceneObject* panel = e.findByName("upgradePanel");
        SceneObject* card = panel ? panel->child("card") : nullptr;
        if (!card || !card->activeSelf()) return click("menu", "upgrades");
        auto* inv = inventoryOf(e);
        for (int u = 0; u < kUpgrades; ++u) {
            SceneObject* row = card->findInTree("row" + std::to_string(u));
            SceneObject* price = row ? row->findInTree("price") : nullptr;
            if (auto* label = price ? price->get<TextLabel>() : nullptr) prices_[u] = std::atoi(label->text.c_str());
        }
        if (inv) {
            const int u = wanted(e.store().getInt("level"), *inv);
            SceneObject* row = card->findInTree("row" + std::to_string(u));
            if (inv->gold >= prices_[u] && row && click(row->findInTree("buy"))) return true;
        }
        return !click(card->findInTree("close"));
    }

    bool wantsToShop(Engine& e) {
        auto* inv = inventoryOf(e);
        if (!inv) return false;
        const int level = e.store().getInt("level");
        return inv->gold >= prices_[wanted(level, *inv)];
    }

    inventory* inventoryOf(Engine& e) {
        if (!inventory_) inventory_ = e.findFirst<inventory>();
        return inventory_.get();
    }

    // ---- The play scene ---------------------------------------------------------

    void game(Engine& e) {
        levelManager* lm = manager_.get();
        if (!lm) {
            lm = e.findFirst<levelManager>();
            if (!lm) return;
            manager_ = lm;
            hero_ = e.findFirst<playerContoller>();
            control_ = e.findFirst<gameControl>();
            life_ = e.findFirst<playerLife>();
        }
        // A new attempt: another scene (a replay loads the scene again) or
        // another level in the same one. A revive is part of its attempt.
        const ObjectId scene = lm->object().id();
        if (scene != attemptScene_ || lm->levelCont != attemptLevel_) {
            attemptScene_ = scene;
            attemptLevel_ = lm->levelCont;
            reviveTries_ = 0;
            rewardAsked_ = false;
            pointsAtShot_.clear();
            fruitless_.clear();
            winSeenAt_ = -1;
        }

        if (shown(lm->tutorialPanel)) {
            click(lm->tutorialPanel->findInTree("button"));
            return;
        }
        playerLife* life = life_.get();
        if (life && shown(life->revivePanel)) {
            revive(e, *life);
            return;  // the video, then play on; or the lose panel
        }
        if (life && shown(life->losePanel)) {
            click(life->losePanel->findInTree("replay"));
            return;
        }
        gameControl* gc = control_.get();
        if (gc && shown(gc->winPanel)) {
            won(e, *gc->winPanel);
            return;
        }
        if (shown(lm->tabToPlayButoon)) {
            if (wantsToShop(e)) {
                // To the shop through the pause panel's menu button, once
                // the panel has settled: a second back key would resume.
                if (click("pausePanel", "menu")) {
                    shopping_ = true;
                    return;
                }
                if (shown(e.findByName("pausePanel"))) return;
                e.input().back();
                wait_ = 10;
                return;
            }
            click(lm->tabToPlayButoon);
            return;
        }
        if (shown(lm->LevelEndPanel) || !lm->play) return;
        if (firePowerUps(e)) return;
        shoot(e);
    }

    // Once in every attempt: the revive video. It counts once a video has
    // come; a press that brought none is tried again, and after a few such
    // the attempt is given up for a replay.
    void revive(Engine& e, const playerLife& life) {
        SceneObject& panel = *life.revivePanel;
        auto* ads = e.module<LocalAdProvider>();
        const int videos = ads ? ads->videosShown() : 0;
        const bool spent = reviveTries_ > 0 && videos > videosBeforeRevive_;
        // The countdown runs down to the lose panel, unless a press froze it
        // and no revive followed: then only a replay from the pause panel goes on.
        const bool stuck = !life.rev && (spent || reviveTries_ >= 3);
        if (stuck) {
            if (!click("pausePanel", "replay") && !shown(e.findByName("pausePanel"))) {
                e.input().back();  // open it; a second back key would resume
                wait_ = 10;
            }
            return;
        }
        if (spent || !ads || !ads->ready()) return;  // spent in this attempt, or nothing to watch yet
        videosBeforeRevive_ = videos;
        if (click(panel.findInTree("riveveButton"))) ++reviveTries_;
    }

    // After a win: let the gold land (it is paid 1.5 s after the win), then
    // watch the reward video; collect only when no video comes.
    void won(Engine& e, SceneObject& panel) {
        const double now = e.gameClock();
        if (winSeenAt_ < 0) winSeenAt_ = now;
        if (now - winSeenAt_ < gameControl::kGoldDelay + 0.2) return;
        auto* ads = e.module<LocalAdProvider>();
        if (!rewardAsked_ && ads && ads->ready()) {
            SceneObject* five = panel.findInTree("adButtonFiveXX");
            if (click(shown(five) ? five : panel.findInTree("adButton"))) {
                rewardAsked_ = true;
                return;
            }
        }
        if (now - winSeenAt_ > 12) click(panel.findInTree("collect"));
    }

    // ---- What is on the field -----------------------------------------------------

    struct Seen {
        ObjectId id = 0;
        aim::Target target;
        float toLine = 1e6f;  // seconds before it reaches the attack line
        bool threat = false;  // it drains the life when it gets there
    };

    static aim::P2 flat(Vec3 v) { return {v.x, v.y}; }

    // The target's shape as its collider has it.
    static void shapeOf(const SceneObject& o, aim::Target& t) {
        const Vec3 scale = o.lossyScale();
        if (auto* box = o.get<BoxCollider>()) {
            t.half = {box->size.x * std::abs(scale.x) / 2, box->size.y * std::abs(scale.y) / 2};
        } else if (auto* circle = o.get<CircleCollider>()) {
            t.radius = circle->radius * std::max(std::abs(scale.x), std::abs(scale.y));
        } else {
            t.half = {0.4f, 0.4f};
        }
    }

    std::vector<Seen> look(Engine& e, const Rules& rules, float ahead) {
        std::vector<Seen> out;
        for (SceneObject* o : e.findWithTag(tags::enamy)) {
            if (o->removalRequested()) continue;
            Seen s;
            s.id = o->id();
            aim::Target& t = s.target;
            t.pos = flat(o->position());
            shapeOf(*o, t);
            if (auto* en = o->get<Enamy>()) {
                t.kind = aim::Kind::Enemy;
                t.health = en->health;
                t.shield = en->shiledEnamy ? en->ShildHealth : 0;
                t.speed = en->down ? en->speed : 0;
                t.floorY = field::attackHeight;  // pinned there
                s.threat = true;
            } else if (auto* bomb = o->get<enamyBomb>()) {
                t.kind = aim::Kind::Bomb;
                t.health = bomb->health;
                t.speed = bomb->speed;
                t.floorY = rules.attackLineTop;
                s.threat = true;
            } else if (auto* boss = o->get<EnemyBoss>()) {
                t.kind = aim::Kind::Boss;
                t.health = boss->health;
                t.shield = boss->shiledEnamy ? boss->ShildHealth : 0;
                t.speed = boss->down ? boss->speed : 0;
                // It stops at its stop line; until then the model lets it come on.
                t.floorY = rules.bossStopTop + (t.radius > 0 ? t.radius : t.half.y);
            } else if (auto* launcher = o->get<rocketEnemy>()) {
                t.kind = aim::Kind::Launcher;
                t.health = launcher->health;
            } else if (auto* block = o->get<destrotControl>()) {
                t.kind = aim::Kind::Block;
                t.health = block->healt;
            } else {
                continue;
            }
            if (t.health <= 0 && t.shield <= 0) continue;  // beaten this frame
            if (ahead > 0) t.pos = aim::predict(t, ahead);
            s.toLine = s.threat ? secondsToLine(t.pos.y, t.speed, rules.attackLineTop + kEnemyHalfHeight) : 1e6f;
            out.push_back(s);
        }
        return out;
    }

    // ---- Power-ups ----------------------------------------------------------------

    bool firePowerUps(Engine& e) {
        gameControl* gc = control_.get();
        if (!gc || !(shown(gc->laserButtonOBJ) || shown(gc->lightningButtonOBJ) || shown(gc->timeSlowButtonOBJ)))
            return false;
        if (++powerLook_ % 4 != 0) return false;
        playerLife* life = life_.get();
        const float health = life ? life->health : 100;
        playerContoller* hero = hero_.get();
        const std::optional<Rules> rules = hero ? readRules(e, *hero) : std::nullopt;
        if (!rules) return false;
        std::vector<Seen> seen = look(e, *rules, 0);
        const float laserTime = gc->laserCountDown, lightTime = gc->lightningCountDown,
                    slowTime = gc->timeSlowCountDown;

        int crossing = 0, inColumn = 0, soon = 0, onLine = 0;
        bool boss = false;
        for (const Seen& s : seen) {
            if (s.target.kind == aim::Kind::Boss) boss = true;
            if (!s.threat) continue;
            const aim::P2 later = aim::predict(s.target, std::max(0.5f, laserTime));
            if (s.target.pos.y > kBeamEntry && later.y < kBeamBelow) ++crossing;  // comes into the beam while it burns
            if (std::abs(s.target.pos.x) < kColumnHalf && s.target.pos.y < kColumnTop) ++inColumn;
            if (s.toLine < kSoonSeconds) ++soon;
            if (s.toLine <= 0) ++onLine;
        }
        const bool pressed = health < kPressedLife;
        if (shown(gc->lightningButtonOBJ) && !gc->lightningActive &&
            (inColumn >= 4 || onLine >= 2 || (pressed && inColumn >= 1) || (boss && lightTime > 0)))
            return click("hud", "lightningButton");
        if (shown(gc->laserButtonOBJ) && !gc->laserActive && (crossing >= 3 || (pressed && crossing >= 1)))
            return click("hud", "laserButton");
        if (shown(gc->timeSlowButtonOBJ) && !gc->timeSlowActive && !gc->laserActive &&
            (soon >= 3 || (pressed && soon >= 1)) && slowTime > 0)
            return click("hud", "timeButton");
        return false;
    }

    // ---- Shots ----------------------------------------------------------------------

    void shoot(Engine& e) {
        playerContoller* hero = hero_.get();
        // Ready: the hero takes a pull and rests at its point. An earlier
        // shot's calls still to come can give the hero back its permission
        // while it flies; a second fling then would only upset its return.
        const bool resting = hero && (hero->object().position() - hero->starValue).length() < 0.25f;
        if (!hero || !hero->permission || hero->back || hero->gameOver || hero->shootValue <= 0 || !resting) {
            readySince_ = -1;
            coveredFrames_ = 0;
            return;
        }
        const double now = e.gameClock();
        if (readySince_ < 0) readySince_ = now;
        if (coveredFrames_ > 0) {
            // The planned shot waits for the hero to be uncovered, a few frames at most.
            --coveredFrames_;
            if (startDrag(e, *hero, covered_)) coveredFrames_ = 0;
            return;
        }
        // Planning a shot is the bot's costliest thought: not every frame.
        if (++shotLook_ % 4 != 0) return;
        if (waiting_ && shotLook_ % 16 != 0) return;

        auto* inv = inventoryOf(e);
        const int blade = inv ? inv->bladeDamage + 1 : 1;
        playerLife* life = life_.get();
        const float health = life ? life->health : 100;
        // The pull takes a few frames: aim at where things will be on the release.
        constexpr float kAhead = static_cast<float>(kDragFrames) / 60.0f;
        const std::optional<Rules> rules = readRules(e, *hero);
        if (!rules) return;
        std::vector<Seen> seen = look(e, *rules, kAhead);

        aim::Field f = rules->shot;
        f.blade = blade;
        // An earlier shot's end of turn still to come (nothing calls it off)
        // ends the lock-on of this one when it lands.
        for (double r : releases_) {
            const double end = r + kTurn - now - kAhead;
            if (end > 0) f.lockUntil = std::min(f.lockUntil, static_cast<float>(end));
        }
        obstacles(f);

        bool danger = false;
        for (Seen& s : seen) {
            aim::Target& t = s.target;
            const float total = static_cast<float>(std::max(1, t.health + t.shield));
            switch (t.kind) {
                case aim::Kind::Enemy:
                case aim::Kind::Bomb:
                    t.worth = 1 + 3 * engine::det::exp(-s.toLine / 2.5f);
                    danger = danger || s.toLine < 2;
                    break;
                case aim::Kind::Boss:
                    // A hundred steps inside are worth 2; its last blows no less than that.
                    t.worth = std::max(3.0f, 2 * total / (100.0f * static_cast<float>(blade)));
                    break;
                case aim::Kind::Launcher:
                    t.worth = 4 * std::max(1.0f, total / (100.0f * static_cast<float>(blade)));
                    break;
                case aim::Kind::Block:
                    t.worth = std::max(1.0f, 0.4f * std::ceil(total / static_cast<float>(blade)));
                    break;
                case aim::Kind::Star: break;
            }
            f.targets.push_back(t);
        }
        // The bonus star when nothing presses: five times the level's gold.
        if (SceneObject* star = e.findByName("star"); star && !star->removalRequested()) {
            if (auto* s = star->get<fıceXgold>(); s && s->health > 0) {
                aim::Target t;
                t.kind = aim::Kind::Star;
                t.pos = flat(star->position());
                shapeOf(*star, t);
                t.speed = s->speed;
                t.health = s->health;
                t.lockable = false;
                t.worth = danger || health < 40 ? 0.5f : 3.0f;
                t.pos = aim::predict(t, kAhead);
                f.targets.push_back(t);
            }
        }
        if (f.targets.empty()) return;

        // Did the last shot do any harm? Beaten targets count in full.
        std::vector<std::pair<ObjectId, int>> points;
        for (const Seen& s : seen) points.emplace_back(s.id, s.target.health + s.target.shield);
        if (!pointsAtShot_.empty()) {
            long dealt = 0;
            for (auto [id, before] : pointsAtShot_) {
                auto left =
                    std::find_if(points.begin(), points.end(), [id = id](const auto& p) { return p.first == id; });
                dealt += left == points.end() ? before : std::max(0, before - left->second);
            }
            if (dealt > 0)
                fruitless_.clear();
            else if (fruitless_.size() < 8)
                fruitless_.push_back(lastPull_);
        }
        f.fruitless = fruitless_;

        aim::Shot shot = aim::bestShot(f, screenBox(e));
        // Nothing worth a shot yet: wait a little for the field to fill.
        waiting_ = shot.value < 0.3f && now - readySince_ < 1.5;
        // A shot the model expects nothing of still beats standing by for good.
        if (waiting_ || (shot.value <= 0.01f && now - readySince_ < 4)) return;
        pointsAtShot_ = std::move(points);
        lastPull_ = shot.pull;
        if (!startDrag(e, *hero, shot.pull)) {
            covered_ = shot.pull;
            coveredFrames_ = 12;
        }
    }

    void obstacles(aim::Field& f) {
        levelManager* lm = manager_.get();
        if (!lm) return;
        auto add = [&](SceneObject* o) {
            if (!shown(o)) return;
            if (auto* box = o->get<BoxCollider>()) {
                const Vec3 scale = o->lossyScale();
                f.obstacles.push_back(
                    {flat(o->position()), {box->size.x * std::abs(scale.x) / 2, box->size.y * std::abs(scale.y) / 2}});
            }
            for (SceneObject* c : o->children())
                if (auto* box = c->get<BoxCollider>(); box && shown(c)) {
                    const Vec3 scale = c->lossyScale();
                    f.obstacles.push_back({flat(c->position()),
                                           {box->size.x * std::abs(scale.x) / 2, box->size.y * std::abs(scale.y) / 2}});
                }
        };
        add(lm->breakOne);
        add(lm->breakTwo);
    }

    // The part of the play plane the pointer can reach, a little inside the edges.
    aim::Box screenBox(Engine& e) {
        Camera* camera = Camera::main(e);
        const Vec2 size = e.screenSize();
        if (!camera) return {{0, 0}, {3, 6}};
        const float depth = -layout::camera.z;
        Vec3 lo = camera->screenToWorld({8, 8, depth});
        Vec3 hi = camera->screenToWorld({size.x - 8, size.y - 8, depth});
        return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, {std::abs(hi.x - lo.x) / 2, std::abs(hi.y - lo.y) / 2}};
    }

    // Presses the hero where nothing lies over it (a boss's bullet, an enemy
    // sinking past it) and starts the pull; false when it is covered all over.
    bool startDrag(Engine& e, playerContoller& hero, aim::P2 pull) {
        auto* world = e.module<PhysicsWorld>();
        const Vec3 h = hero.object().position();
        const float reach = 0.3f;  // well inside the hero's body
        const aim::P2 offsets[] = {{0, 0},
                                   {0, -reach},
                                   {reach, 0},
                                   {-reach, 0},
                                   {0, reach},
                                   {0.7f * reach, -0.7f * reach},
                                   {-0.7f * reach, -0.7f * reach}};
        for (aim::P2 o : offsets) {
            const Vec2 screen = toScreen({h.x + o.x, h.y + o.y, h.z});
            if (world && world->pick(screen) != &hero.object()) continue;
            from_ = screen;
            // The pull is measured from the hero's centre, wherever it was pressed.
            to_ = toScreen({h.x + pull.x, h.y + pull.y, h.z});
            e.input().move(from_);
            e.input().press(from_);
            drag_ = Drag::Pressed;
            step_ = 0;
            readySince_ = -1;
            waiting_ = false;
            return true;
        }
        return false;
    }

    void continueDrag(Engine& e) {
        ++step_;
        switch (drag_) {
            case Drag::Pressed:
                drag_ = Drag::Pulling;
                step_ = 0;
                break;
            case Drag::Pulling: {
                const float f = static_cast<float>(step_) / kPullFrames;
                e.input().move({from_.x + (to_.x - from_.x) * f, from_.y + (to_.y - from_.y) * f});
                if (step_ >= kPullFrames) {
                    drag_ = Drag::Holding;
                    step_ = 0;
                }
                break;
            }
            case Drag::Holding:
                // The hero measures the pull from the pointer marker, which
                // follows the pointer a frame late: hold still before letting go.
                if (step_ >= kHoldFrames) {
                    e.input().release(to_);
                    // Its end of turn comes this long after the release.
                    const double now = e.gameClock();
                    std::erase_if(releases_, [&](double r) { return r + kTurn < now; });
                    releases_.push_back(now);
                    drag_ = Drag::None;
                    wait_ = 5;
                }
                break;
            case Drag::None: break;
        }
    }

    Ref<levelManager> manager_;
    Ref<playerContoller> hero_;
    Ref<gameControl> control_;
    Ref<playerLife> life_;
    Ref<inventory> inventory_;
    ObjectId attemptScene_ = 0;
    int attemptLevel_ = -1;
    int reviveTries_ = 0;
    int videosBeforeRevive_ = 0;
    bool rewardAsked_ = false;
    double winSeenAt_ = -1;
    double readySince_ = -1;
    bool waiting_ = false;
    std::vector<std::pair<ObjectId, int>> pointsAtShot_;  // what the targets had left at the last shot
    aim::P2 lastPull_;
    std::vector<aim::P2> fruitless_;  // the pulls since the last that did some harm
    std::vector<double> releases_;    // game clock of the releases whose end of turn is still to come
    aim::P2 covered_;                 // a planned pull waiting for the hero to be uncovered
    int coveredFrames_ = 0;
    bool shopping_ = false;
    // What the shop asked last time; before the first look, what it asks at first.
    std::array<int, kUpgrades> prices_{shopManager::kStartingPrice, shopManager::kStartingPrice,
                                       shopManager::kStartingPrice, shopManager::kStartingPrice};
    int wait_ = 0;
    unsigned powerLook_ = 0, shotLook_ = 0;
    Drag drag_ = Drag::None;
    int step_ = 0;
    Vec2 from_{}, to_{};
};

}  // namespace

void addAutoplay(Engine& engine) { engine.addModule(std::make_unique<Autoplay>()); }

}  // namespace bot

namespace bot {

engine::BootHooks withAutoplay(engine::BootHooks hooks) {
    hooks.addBot = [](engine::Engine& e) { addAutoplay(e); };
    return hooks;
}

}  // namespace bot
