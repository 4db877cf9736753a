#include "economy/DailyReworde.hpp"

#include "common/GameSettings.hpp"
#include "economy/inventory.hpp"
#include "economy/storedKeys.hpp"

#include <engine/engine.hpp>
#include <engine/http.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>

#include <algorithm>

namespace {

constexpr float kIncreaseEvery = 10.0f;
constexpr float kPollEvery = 1.0f;
constexpr float kRefreshEvery = 10.0f;

}  // namespace

const engine::MethodTable& DailyReworde::methods() const {
    return engine::methodTable<DailyReworde>(
        {{"Count", &DailyReworde::Count}, {"SaveInternetTime", &DailyReworde::SaveInternetTime}});
}

void DailyReworde::onStart() {
    myInventory = engine().findFirst<inventory>();
    oldtime = engine().store().getText(keys::oldtime);
    if (oldtime.empty()) {
        // The first run: the chest starts empty and counts from now.
        GetInternetTime(0, true);
        return;
    }
    GetInternetTime(0, false);
    timeState = false;
    Count();
}

void DailyReworde::GetInternetTime(float waitTime, bool state) { startRoutine(timeRoutine(waitTime, state)); }

engine::Routine DailyReworde::timeRoutine(float waitTime, bool state) {
    engine().log().message("istek gönderildi.");
    co_await engine::waitSeconds(waitTime);
    // Without the module, or with no clock set (a headless run), as a failed request.
    engine::HttpResponse answer;
    const std::string& endpoint = GameSettings::current(engine()).timeEndpoint;
    if (engine::Http* http = engine().module<engine::Http>(); http && !endpoint.empty())
        answer = co_await http->get(endpoint);
    engine().log().message("cevap alındı.");
    const std::optional<std::string> date = answer.header("date");
    // A failed request is still an answer; it only has no date to keep.
    if (!date && answer.status != 0) engine().log().warning("DailyReworde: the time answer has no date header");
    netTime = date.value_or("");
    const std::optional<engine::DateTime> parsed = engine::parseHttpDate(netTime);
    if (parsed) {
        lastDate_ = parsed;
        lastDateClock_ = gameClock();
    } else if (date) {
        engine().log().warning("DailyReworde: the time answer's date '" + netTime + "' is not a date");
    }
    if (state) {
        // Only a real date is kept as the claim time: anything else would make
        // every later start unable to count.
        if (parsed) {
            engine().store().setText(keys::oldtime, netTime);
            engine().log().message("kaydedildi:  " + netTime);
        }
        timeState = true;
    } else {
        now = netTime;
        timeState = true;
    }
}

void DailyReworde::Count() {
    if (!timeState) {
        schedule("Count", kPollEvery);
        return;
    }
    const std::optional<engine::DateTime> claimed = engine::parseHttpDate(oldtime);
    const std::optional<engine::DateTime> current = engine::parseHttpDate(now);
    if (!claimed || !current) {
        // Without both dates the chest keeps what it has; no point asking again.
        engine().log().warning("DailyReworde: cannot read the dates '" + oldtime + "' and '" + now + "'");
        return;
    }
    t0 = *claimed;
    t1 = *current;
    // Whole days are not counted: only the hour, minute and second parts.
    const engine::TimeSpan elapsed = t1 - t0;
    const int h = elapsed.hours();
    const int m = elapsed.minutes();
    const int s = elapsed.seconds();
    engine().log().message("gecen zaman " + engine::toText(h) + "h " + engine::toText(m) + "m " + engine::toText(s) +
                           "s");
    // A clock behind the claim time earns nothing, rather than a debt.
    chestGold = elapsed.totalSeconds() < 0 ? 0 : std::min(s + 20 * m + 400 * h, kCap);
}

void DailyReworde::frameStep() {
    if (gold) gold->text = engine::toText(chestGold);
    timer += frameTime();
    // The timer runs on while the chest is full, so the first increase after
    // a claim comes at once.
    if (timer >= kIncreaseEvery && chestGold < kCap) {
        chestGold = engine::wrap::add(chestGold, 1);
        engine().store().setInt(keys::chestGold, chestGold);
        timer = 0;
    }
    cahncegoldAnimControl();
}

void DailyReworde::cahncegoldAnimControl() {
    auto show = [](engine::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    };
    if (chestGold <= 200) {
        if (chasetAnimCTRL) {
            chasetAnimCTRL->setBool("close", true);
            chasetAnimCTRL->setBool("open", false);
            chasetAnimCTRL->setBool("litleOpen", false);
        }
        show(liltleGolds, false);
        show(FullGolds, false);
    } else if (chestGold < 999) {
        if (chasetAnimCTRL) {
            chasetAnimCTRL->setBool("litleOpen", true);
            chasetAnimCTRL->setBool("close", false);
        }
        show(liltleGolds, true);
        engine().log().message("500 e geldi");
    } else {
        if (chasetAnimCTRL) {
            chasetAnimCTRL->setBool("open", true);
            chasetAnimCTRL->setBool("litleOpen", false);
            chasetAnimCTRL->setBool("close", false);
        }
        show(liltleGolds, false);
        show(FullGolds, true);
        engine().log().message("1000 e geldi");
    }
}

void DailyReworde::Getgold() { claim(chestGold); }

void DailyReworde::GetRewardedGold() { claim(engine::saturate::mul(chestGold, 2)); }

void DailyReworde::claim(int amount) {
    {
        // The payment and the claim time reach the disk as one step, so a game
        // killed before the clock's next answer does not pay the same hours
        // again. The claim time is the latest network date, moved on by the
        // game time since it came.
        auto step = engine().store().transaction();
        if (myInventory) myInventory->ChangeGold(amount);
        if (lastDate_) {
            const auto since = static_cast<std::int64_t>(gameClock() - lastDateClock_);
            // A date the next start could not read (past the year 9999) is
            // not stored: the last good one stays.
            const std::string claimed = engine::formatHttpDate(*lastDate_ + engine::TimeSpan(since));
            if (engine::parseHttpDate(claimed)) engine().store().setText(keys::oldtime, claimed);
        }
    }
    chestGold = 0;
    if (chasetAnimCTRL) {
        chasetAnimCTRL->setBool("open", false);
        chasetAnimCTRL->setBool("close", true);
    }
    if (chasetPanel) chasetPanel->setBool("open", false);
    timeState = false;
    GetInternetTime(0, false);
    SaveInternetTime();
}

void DailyReworde::cahestPanelOpen() {
    if (chasetPanel) chasetPanel->setBool("open", true);
}

// Each claim starts one more of these cycles beside those already running.
void DailyReworde::SaveInternetTime() {
    engine().log().message("cevap bekleniyor.");
    if (timeState) {
        engine().log().message("cevap geldi.");
        timeState = false;
        GetInternetTime(0, true);
        schedule("SaveInternetTime", kRefreshEvery);
    } else {
        schedule("SaveInternetTime", kPollEvery);
    }
}

void DailyReworde::fields(engine::FieldVisitor& v) const {
    v.field("gold", gold);
    v.field("oldtime", oldtime);
    v.field("netTime", netTime);
    v.field("now", now);
    v.field("timeState", timeState);
    v.field("timer", timer);
    v.field("t0", engine::formatHttpDate(t0));
    v.field("t1", engine::formatHttpDate(t1));
    v.field("chestGold", chestGold);
    v.field("liltleGolds", liltleGolds);
    v.field("FullGolds", FullGolds);
}
