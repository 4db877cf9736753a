// The banner: asks once a second until the banner placement is ready, then
// shows it at the bottom centre.
#pragma once

#include <engine/behaviour.hpp>

#include <string>

class adManagerV2 : public engine::Behaviour {
public:
    std::string androidStoreID;
    std::string RewrdedID = "rewardedVideo";
    std::string BannerId = "Banner";
    std::string VideoID = "video";

    void hideBenner();

    void onCreate() override;
    void onStart() override;

private:
    engine::Routine Banner();
};
