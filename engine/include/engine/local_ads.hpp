// For front ends (which install it) and the bot, which watches its overlay as a player would.
// The local ad provider: stands in for a real ad network behind both ad
// interfaces, on the desktop and in tests. It becomes ready a while after it
// is first initialised (real, unscaled time); a rewarded video is a
// full-screen overlay counting down (game time stands still meanwhile) with a
// Skip control; the banner is a bar at the bottom centre. The overlay and the
// bar are drawn by the interface from the presentation state below.
//
// Modes, for tests and automation (--ads):
//   ready   a person decides: watch to the end (finished) or press Skip (skipped)
//   never   never ready; no content
//   finish  every video ends by itself, finished, after its length
//   skip    every video ends by itself, skipped, after its length
//   fail    ready, but every show fails at once
#pragma once

#include <engine/ads.hpp>
#include <engine/module.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdMode { Ready, Never, Finish, Skip, Fail };
std::optional<AdMode> parseAdMode(std::string_view text);
const char* adModeName(AdMode mode);

struct AdOptions {
    AdMode mode = AdMode::Ready;
    float readySeconds = 1.0f;  // from the first initialisation to ready
    float videoSeconds = 5.0f;  // the countdown of a rewarded video
    // Placements announced to listeners (adReady) when the provider becomes
    // ready; any other placement is served all the same, just not announced.
    std::vector<std::string> placements;
};

class LocalAdProvider : public Module, public AdService, public AdPlacements {
public:
    explicit LocalAdProvider(AdOptions options = {});
    ~LocalAdProvider() override;

    // Both interfaces.
    void initialise(const std::string& gameId, bool testMode) override;
    // AdService.
    void addListener(AdListener& listener) override;
    void removeListener(AdListener& listener) override;
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;
    void setBannerPosition(BannerPosition position) override;
    void showBanner(const std::string& placement) override;
    void hideBanner() override;
    // AdPlacements.
    std::shared_ptr<AdContent> content(const std::string& placement) override;

    // ---- Presentation: what the overlay and the banner bar show ----------
    bool videoShowing() const { return video_.has_value(); }
    const std::string& videoPlacement() const;
    // Whole seconds left on the countdown, rounded up (5, 4, ... 1).
    int secondsLeft() const;
    float timeLeft() const { return video_ ? static_cast<float>(video_->left) : 0.0f; }
    // The full length of a rewarded video (the countdown starts here).
    float videoLength() const { return options_.videoSeconds; }
    // The Skip control: ends the video as skipped (ready mode; in finish and
    // skip modes the provider decides, and the press is ignored).
    void skip();
    bool skipEnabled() const { return video_ && options_.mode == AdMode::Ready; }
    bool bannerVisible() const { return bannerShown_; }
    const std::string& bannerPlacement() const { return bannerPlacement_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }

    // ---- State for tests and the dump ---------------------------------------
    bool initialised() const { return !gameId_.empty(); }
    const std::string& gameId() const { return gameId_; }
    bool ready() const { return ready_; }
    int videosShown() const { return videosShown_; }

    void update() override;
    void objectRemoved(SceneObject& object) override;

private:
    class Content;
    struct Listener {
        AdListener* listener;
        std::uint64_t object;  // the listener component's object, 0 when not a component
        bool told;             // has heard the readiness announcements
    };
    struct Video {
        std::string placement;
        double left = 0;               // double: a long run of frame times adds up without drift
        std::uint64_t shownFrame = 0;  // the countdown starts with the frame after the show
        bool viaListener = false;      // the result goes to the listeners, else to onFinish
        std::function<void(AdResult)> onFinish;
        std::uint64_t owner = 0;  // onFinish is dropped once this object is removed
    };

    // The two ways of showing meet here.
    void request(Video video);
    void endVideo(AdResult result);
    void deliver(Video& video, AdResult result);
    void post(std::function<void()> call, std::uint64_t owner = 0);
    void toListeners(std::function<void(AdListener&)> call);

    AdOptions options_;
    std::string gameId_;
    std::uint64_t initialisedFrame_ = 0;
    double sinceInitialise_ = 0;
    bool ready_ = false;
    std::vector<Listener> listeners_;
    std::optional<Video> video_;
    int videosShown_ = 0;
    bool bannerShown_ = false;
    std::string bannerPlacement_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    struct Posted {
        std::function<void()> call;
        std::uint64_t owner;
    };
    std::vector<Posted> events_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
