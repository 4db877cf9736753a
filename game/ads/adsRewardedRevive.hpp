// Binds the revive button to a rewarded video: one click asks for the video
// and freezes the revive countdown; a video watched to the end revives.
#pragma once

#include <engine/ads.hpp>
#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <string>

class playerLife;

class adsRewardedRevive : public engine::Behaviour {
public:
    std::string androidStoreID;
    std::string RewrdedID = "rewardedVideo";
    std::string BannerId = "Banner";
    std::string VideoID = "video";
    engine::Button* riveveButton = nullptr;
    playerLife* pLife = nullptr;

    void ShowAd();
    void HandleShowResult(engine::AdResult result);

    void onCreate() override;
    void onStart() override;
};
