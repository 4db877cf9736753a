// Binds the daily chest's video button to a rewarded video: watched to the
// end, the chest pays twice its gold.
#pragma once

#include <engine/ads.hpp>
#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <string>

class DailyReworde;

class adsChest : public engine::Behaviour {
public:
    std::string androidStoreID;
    std::string RewrdedID = "rewardedVideo";
    engine::Button* riveveButton = nullptr;
    DailyReworde* reworde = nullptr;

    void ShowAd();
    void HandleShowResult(engine::AdResult result);

    void onCreate() override;
    void onStart() override;
};
