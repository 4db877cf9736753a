// Binds the end-of-level reward button to a rewarded video: a video watched to
// the end pays the level reward (two or five times, the level manager decides).
#pragma once

#include <engine/ads.hpp>
#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <string>

class levelManager;

class adsRewarded : public engine::Behaviour {
public:
    std::string androidStoreID;
    std::string RewrdedID = "rewardedVideo";
    std::string BannerId = "Banner";
    std::string VideoID = "video";
    engine::Button* adButton = nullptr;
    levelManager* lvlManager = nullptr;

    void ShowAd();
    void HandleShowResult(engine::AdResult result);

    void onCreate() override;
    void onStart() override;
};
