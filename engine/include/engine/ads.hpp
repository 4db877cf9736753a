// For the game and content.
// The ad service as the game sees it: rewarded videos and a banner, through two
// interfaces. The listener interface (AdService) reports readiness and results
// to registered listeners; the placement-content interface (AdPlacements) hands
// out a placement's content, which is shown with a finish callback. Every show
// ends finished (watched to the end), skipped or failed; only finished earns a
// reward. Callbacks always come on the main thread, late in the frame (the
// modules' update, before its removals), never from inside the call that
// caused them.
//
//   auto* ads = engine().module<engine::AdPlacements>();
//   ads->initialise(gameId, false);
//   if (auto video = ads->content("rewardedVideo"))
//       video->show([this](engine::AdResult r) { HandleShowResult(r); }, this);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Component;

enum class AdResult { Finished, Skipped, Failed };
const char* adResultName(AdResult result);  // "finished", "skipped", "failed"

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

// What the listener interface calls back.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void adReady(const std::string& placement) = 0;
    virtual void adError(const std::string& message) = 0;
    virtual void adStarted(const std::string& placement) = 0;
    virtual void adFinished(const std::string& placement, AdResult result) = 0;
};

// The listener interface.
class AdService {
public:
    virtual ~AdService() = default;
    // Repeating it with the same game identifier is harmless.
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    // A listener that is a component is dropped when its object is removed;
    // any other must be removed before it goes away.
    virtual void addListener(AdListener& listener) = 0;
    virtual void removeListener(AdListener& listener) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // The result reaches every listener through adFinished.
    virtual void show(const std::string& placement) = 0;
    virtual void setBannerPosition(BannerPosition position) = 0;
    virtual void showBanner(const std::string& placement) = 0;
    // Hides the banner; showBanner brings it back.
    virtual void hideBanner() = 0;
};

// The showable content of one placement.
class AdContent {
public:
    virtual ~AdContent() = default;
    virtual const std::string& placement() const = 0;
    virtual bool isReady() const = 0;
    // Shows the content; `onFinish` receives the result. With an owner, the
    // callback is dropped if the owner's object is removed before the end.
    virtual void show(std::function<void(AdResult)> onFinish, const Component* owner = nullptr) = 0;
};

// The placement-content interface.
class AdPlacements {
public:
    virtual ~AdPlacements() = default;
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    // Null when the service has nothing to show for that placement.
    virtual std::shared_ptr<AdContent> content(const std::string& placement) = 0;
};

}  // namespace engine
