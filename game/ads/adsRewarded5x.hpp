// The five-times reward button's video: the same as adsRewarded on its own button.
#pragma once

#include <engine/ads.hpp>
#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <string>

class levelManager;

class adsRewarded5x : public engine::Behaviour {
public:
    std::string androidStoreID;
    std::string RewrdedID = "rewardedVideo";
    std::string BannerId = "Banner";
    std::string VideoID = "video";
    engine::Button* adButtonFiveXX = nullptr;
    levelManager* lvlManager = nullptr;

    void ShowAd();
    void HandleShowResult(engine::AdResult result);

    void onCreate() override;
    void onStart() override;
};
