#include "campaign_seed.hpp"

#include "autoplay.hpp"
#include "boot_hooks.hpp"

#include "level/levelManager.hpp"
#include "level/levelTable.hpp"
#include "level/playerLife.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/frame_loop.hpp>
#include <engine/http.hpp>
#include <engine/launch.hpp>
#include <engine/local_ads.hpp>
#include <engine/log.hpp>
#include <engine/ref.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace campaign {

namespace {

using json = nlohmann::ordered_json;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kEndLevel = 171;  // the row that shows the end panel

// What the shop sells, in the order of its rows; the store keys their counts live under.
constexpr std::array<const char*, 4> kUpgrades{"bladeDamage", "slowTime", "laser", "lightning"};
constexpr std::array<const char*, 3> kPowerUps{"laser", "lightning", "slowTime"};

struct Holdings {
    std::int64_t gold = 0;
    int bladeDamage = 0;
    float slowTime = 0, laser = 0, lightning = 0;

    static Holdings read(const engine::KeyValueStore& s) {
        return {s.getInt("goldsave"), s.getInt("bladeDamage"), s.getFloat("rocketsave"), s.getFloat("laserCsave"),
                s.getFloat("lightningCsave")};
    }
    json toJson() const {
        return {{"gold", gold},
                {"bladeDamage", bladeDamage},
                {"slowTime", slowTime},
                {"laser", laser},
                {"lightning", lightning}};
    }
};

bool hasBoss(int level) {
    for (const levels::LevelEntry& e : levels::levelRow(level).entries)
        if (e.key == levels::LevelKey::X1 || e.key == levels::LevelKey::X2 || e.key == levels::LevelKey::X3)
            return true;
    return false;
}

// One level from its first start until the next level starts (so the gold
// paid after the win, the reward video and a trip to the shop count for it).
struct LevelRecord {
    int level = 0;
    double started = 0;  // game clock at the first start
    double wonAt = -1;   // game clock at the win; < 0 while not won
    int attempts = 0, gameOvers = 0, revives = 0, videos = 0;
    bool star = false;
    int bossHp = 0;  // what the level's bosses were given, on the attempt that won
    std::int64_t earned = 0;
    std::array<std::int64_t, kUpgrades.size() + 1> spent{};  // by upgrade, then everything else
    std::array<int, kUpgrades.size()> bought{};
    std::array<int, kPowerUps.size()> granted{}, fired{};
    Holdings entry;

    json toJson() const {
        json spentJ = json::object();
        json boughtJ = json::object();
        std::int64_t total = 0;
        for (std::size_t i = 0; i < kUpgrades.size(); ++i) {
            spentJ[kUpgrades[i]] = spent[i];
            boughtJ[kUpgrades[i]] = bought[i];
            total += spent[i];
        }
        spentJ["other"] = spent.back();
        total += spent.back();
        spentJ["total"] = total;
        json grantedJ = json::object(), firedJ = json::object();
        for (std::size_t i = 0; i < kPowerUps.size(); ++i) {
            grantedJ[kPowerUps[i]] = granted[i];
            firedJ[kPowerUps[i]] = fired[i];
        }
        return {{"level", level},
                {"won", wonAt >= 0},
                {"seconds", std::round((wonAt >= 0 ? wonAt - started : 0) * 100) / 100},
                {"attempts", attempts},
                {"gameOvers", gameOvers},
                {"revives", revives},
                {"rewardVideos", videos},
                {"bonusStar", star},
                {"bossHp", bossHp},
                {"goldEarned", earned},
                {"goldSpent", spentJ},
                {"bought", boughtJ},
                {"entry", entry.toJson()},
                {"powerUps", {{"granted", grantedJ}, {"fired", firedJ}}}};
    }
};

// Watches the game from outside after every frame, as a person keeping score
// would: the stored progress, the play flag, the life and the power-up buttons.
class Watch {
public:
    Watch(engine::Engine& e, const SeedLimits& limits, const SeedEvents& events)
        : e_(e), limits_(limits), events_(events), log_(e.log()), held_(Holdings::read(e.store())) {}

    // One frame's worth of watching; false once the run is over (`result_` says why).
    bool afterFrame() {
        const double now = e_.gameClock();
        for (const engine::LogLine& line : log_.lines()) {
            if (line.level == engine::LogLevel::Error && result_.empty()) {
                result_ = "error";
                reason_ = "error line: " + line.text;
            }
            if (line.text == "Game Over" && open_) ++current_.gameOvers;
        }
        log_.clear();
        if (!result_.empty()) return false;

        trackGold();
        trackVideos();
        trackPlay(now);
        if (!result_.empty()) return false;

        if (open_ && current_.wonAt < 0 && now - current_.started > limits_.levelSeconds) {
            result_ = "stalled";
            reason_ = "level " + std::to_string(current_.level) + " not won after " +
                      std::to_string(static_cast<long>(limits_.levelSeconds)) + " game seconds";
            return false;
        }
        if (now > limits_.totalSeconds) {
            result_ = "timeout";
            reason_ =
                "the run took more than " + std::to_string(static_cast<long>(limits_.totalSeconds)) + " game seconds";
            return false;
        }
        return true;
    }

    // Closes the level in progress and sums up the run.
    json finish(std::uint64_t seed) {
        if (open_) emit();
        json out = {{"seed", seed},
                    {"result", result_.empty() ? "timeout" : result_},
                    {"reason", reason_},
                    {"gameSeconds", std::round(e_.gameClock() * 100) / 100},
                    {"frames", e_.frameCount()},
                    {"videos", videosSeen_},
                    {"endPanel", endPanel_},
                    {"storedLevel", e_.store().getInt("level")},
                    {"final", held_.toJson()}};
        return out;
    }

    int level() const { return open_ ? current_.level : 0; }

private:
    void trackGold() {
        Holdings now = Holdings::read(e_.store());
        const std::int64_t delta = now.gold - held_.gold;
        if (open_ && delta > 0) current_.earned += delta;
        if (open_ && delta < 0) {
            // A purchase: the upgrade whose count rose in the same frame; a skin otherwise.
            std::size_t what = kUpgrades.size();
            if (now.bladeDamage > held_.bladeDamage)
                what = 0;
            else if (now.slowTime > held_.slowTime)
                what = 1;
            else if (now.laser > held_.laser)
                what = 2;
            else if (now.lightning > held_.lightning)
                what = 3;
            current_.spent[what] -= delta;
            if (what < kUpgrades.size()) ++current_.bought[what];
        }
        held_ = now;
    }

    void trackVideos() {
        auto* ads = e_.module<engine::LocalAdProvider>();
        if (!ads) return;
        if (ads->videosShown() > videosSeen_ && open_) current_.videos += ads->videosShown() - videosSeen_;
        videosSeen_ = ads->videosShown();
    }

    void trackPlay(double now) {
        levelManager* lm = manager_.get();
        if (!lm) {
            // Only while no play scene is up (the menu), and not every frame.
            if (e_.frameCount() % 30 != 0) return;
            lm = e_.findFirst<levelManager>();
            if (!lm) return;
            manager_ = lm;
            control_ = e_.findFirst<gameControl>();
            life_ = e_.findFirst<playerLife>();
        }
        const engine::ObjectId scene = lm->object().id();

        // A level starts when play runs in a scene or at a level not seen running
        // before: the first start, a replay after a loss, a return from the menu.
        if (lm->play && (scene != playingScene_ || lm->levelCont != playingLevel_)) {
            playingScene_ = scene;
            playingLevel_ = lm->levelCont;
            startAttempt(lm->levelCont, now);
            if (open_ && current_.level == lm->levelCont)
                current_.bossHp = hasBoss(current_.level) ? lm->bossOneHealdt : 0;
        }
        if (open_ && current_.wonAt < 0 && e_.store().getInt("level") > current_.level) current_.wonAt = now;
        if (open_ && !lm->give2x && !current_.star) current_.star = true;

        if (playerLife* life = life_.get(); life && open_) {
            const bool revived = life->health > 100.5f;  // only a revive lifts the life above full
            if (revived && !revivedSeen_) ++current_.revives;
            revivedSeen_ = revived;
        }
        if (gameControl* gc = control_.get(); gc && open_) {
            const std::array<bool, 3> granted{gc->laserOneShot, gc->lightOneShot, gc->SlowTimeOneShot};
            const std::array<bool, 3> firing{gc->laserActive, gc->lightningActive, gc->timeSlowActive};
            const std::array<float, 3> left{gc->laserCountDown, gc->lightningCountDown, gc->timeSlowCountDown};
            for (std::size_t i = 0; i < 3; ++i) {
                // A grant sets the time afresh; one may follow in the very
                // frame the last one ran out, with the button never hidden.
                if (granted[i] && (!granted_[i] || left[i] > left_[i] + 0.01f)) ++current_.granted[i];
                if (firing[i] && !firing_[i]) ++current_.fired[i];
            }
            granted_ = granted;
            firing_ = firing;
            left_ = left;
        }

        if (lm->levelCont == kEndLevel && lm->LevelEndPanel && lm->LevelEndPanel->activeInHierarchy()) endPanel_ = true;
        if (pastLast_ && (limits_.lastLevel < kEndLevel - 1 || endPanel_)) result_ = "finished";
    }

    void startAttempt(int level, double now) {
        if (level > limits_.lastLevel) {
            // The run's last level is over once the one after it starts.
            if (open_) emit();
            pastLast_ = true;
            return;
        }
        if (level < 1) return;  // the tutorial is no level to win
        if (open_ && current_.level == level) {
            ++current_.attempts;
            return;
        }
        if (open_) emit();
        current_ = LevelRecord{};
        current_.level = level;
        current_.started = now;
        current_.attempts = 1;
        current_.entry = held_;
        open_ = true;
        revivedSeen_ = false;
        if (events_.progress) events_.progress(level, now);
    }

    void emit() {
        if (events_.levelDone) events_.levelDone(current_.toJson());
        open_ = false;
    }

    engine::Engine& e_;
    const SeedLimits& limits_;
    const SeedEvents& events_;
    engine::LogCapture log_;
    Holdings held_;
    engine::Ref<levelManager> manager_;
    engine::Ref<gameControl> control_;
    engine::Ref<playerLife> life_;
    engine::ObjectId playingScene_ = 0;
    int playingLevel_ = -1;
    bool open_ = false;
    LevelRecord current_;
    bool revivedSeen_ = false;
    std::array<bool, 3> granted_{}, firing_{};
    std::array<float, 3> left_{};
    int videosSeen_ = 0;
    bool endPanel_ = false;
    bool pastLast_ = false;
    std::string result_, reason_;
};

}  // namespace

json playSeed(std::uint64_t seed, const SeedLimits& limits, const SeedEvents& events) {
    engine::Launch launch;
    launch.headless = true;
    launch.seed = seed;
    launch.autoplay = true;
    launch.frameTime = kFrameTime;
    launch.timeEndpoint = GameSettings{}.timeEndpoint;  // asked of the stand-in below, never of the network
    engine::BootHooks hooks = bot::withAutoplay(content::bootHooks());
    hooks.install = [install = hooks.install](engine::Engine& e, const engine::LaunchSettings& where) {
        install(e, where);
        // The daily chest asks a network clock in the menu; a campaign stays off
        // the network: every request is answered at once as a failure, so that a
        // seed plays the same game on any machine.
        if (auto* http = e.module<engine::Http>())
            http->setStandIn([](const std::string&) -> std::optional<engine::HttpResponse> {
                engine::HttpResponse offline;
                offline.error = "the campaign plays off the network";
                return offline;
            });
    };
    engine::BootResult booted = engine::boot(launch, hooks);
    engine::Engine& engine = booted.run->engine();

    Watch watch(engine, limits, events);
    double lastProgress = 0;
    engine::FrameLoopHooks loop;
    loop.afterFrame = [&] {
        if (!watch.afterFrame()) return false;
        if (events.progress && engine.gameClock() - lastProgress >= 60) {
            lastProgress = engine.gameClock();
            events.progress(watch.level(), lastProgress);
        }
        return true;
    };
    // The watch ends the run, whatever the game asks.
    engine::runFrameLoop(engine, nullptr, {.frameTime = kFrameTime, .untilQuit = false}, std::move(loop));
    return watch.finish(seed);
}

}  // namespace campaign
