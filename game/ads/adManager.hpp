// The end-of-level reward button on the listener interface: the button is
// interactable only while the rewarded video is ready (checked once a second),
// a click shows the video, and every finished video the service reports to
// this listener pays the level reward (two or five times, the level manager
// decides). The service calls the four listener operations.
#pragma once

#include <engine/ads.hpp>
#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <string>

class levelManager;

class adManager : public engine::Behaviour, public engine::AdListener {
public:
    std::string androidStoreID;
    std::string RewrdedID = "rewardedVideo";
    std::string BannerId = "Banner";
    std::string VideoID = "video";
    engine::Button* rewardedAdButton = nullptr;
    levelManager* lvlManager = nullptr;

    void reardedButtonEvent();

    // The ad service's calls.
    void adReady(const std::string& placement) override;
    void adError(const std::string& message) override;
    void adStarted(const std::string& placement) override;
    void adFinished(const std::string& placement, engine::AdResult result) override;

    void onCreate() override;
    void onStart() override;

private:
    engine::Routine rewatdedButtonShowTimer();
};
