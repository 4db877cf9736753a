// The daily reward chest. It fills by one gold every ten seconds while its
// scene is open and, between visits, by an amount worked out from the time
// since the last claim, read from a network clock rather than the device's.
// The player empties it into the total gold, twice over after a rewarded
// video. After a claim the stored claim time is refreshed with the network
// time every ten seconds while the chest lives.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/dates.hpp>
#include <engine/text.hpp>

#include <optional>
#include <string>

class inventory;

class DailyReworde : public engine::Behaviour {
public:
    static constexpr int kCap = 1000;

    engine::TextLabel* gold = nullptr;
    std::string oldtime;     // the stored claim time, empty on the first run
    std::string netTime;     // the date of the latest answer
    std::string now;         // the date of the latest current-time answer
    bool timeState = false;  // an answer has come since the flag was last cleared
    float timer = 0;
    engine::DateTime t0;
    engine::DateTime t1;
    int chestGold = 0;
    inventory* myInventory = nullptr;
    engine::Animator* chasetPanel = nullptr;
    engine::Animator* chasetAnimCTRL = nullptr;
    engine::SceneObject* liltleGolds = nullptr;
    engine::SceneObject* FullGolds = nullptr;

    void Getgold();
    void GetRewardedGold();
    void cahestPanelOpen();
    void SaveInternetTime();
    void Count();
    // Asks the network clock; `state` true stores the answer as the claim time,
    // false keeps it as the current time.
    void GetInternetTime(float waitTime, bool state);
    void cahncegoldAnimControl();

    void onStart() override;
    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    engine::Routine timeRoutine(float waitTime, bool state);
    void claim(int amount);

    // The latest answer's date that parsed, and the game clock when it came.
    std::optional<engine::DateTime> lastDate_;
    float lastDateClock_ = 0;
};
