/*
 * Plays the part of an ad network inside the engine, with a countdown in place of a real video.
 * Both ways to show a video, by placement or through a content object, end in request(), which
 * either fails the request or makes it the one running video. Each frame update() advances
 * readiness and the countdown, then runs the callbacks queued in events_. Results are never called
 * from inside show() or skip(), so game code is not re-entered from its own call. Nothing can be
 * shown before initialise() and the wait that follows it.
 */
#include <engine/component.hpp>
#include <engine/engine.hpp>
#include <engine/local_ads.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

const char* adResultName(AdResult result) {
    switch (result) {
        case AdResult::Finished: return "finished";
        case AdResult::Skipped: return "skipped";
        case AdResult::Failed: return "failed";
    }
    // Reached only by a value outside the enumeration.
    return "failed";
}

std::optional<AdMode> parseAdMode(std::string_view text) {
    // Compares with adModeName(), so the spellings live in one place; a new mode must also join
    // this list or its name will not parse.
    for (AdMode m : {AdMode::Ready, AdMode::Never, AdMode::Finish, AdMode::Skip, AdMode::Fail})
        if (text == adModeName(m)) return m;
    return std::nullopt;
}

const char* adModeName(AdMode mode) {
    switch (mode) {
        case AdMode::Ready: return "ready";
        case AdMode::Never: return "never";
        case AdMode::Finish: return "finish";
        case AdMode::Skip: return "skip";
        case AdMode::Fail: return "fail";
    }
    return "ready";
}

// A placement's content. Game code may keep it past the provider (it is a
// shared pointer), so it holds the provider only weakly.
class LocalAdProvider::Content : public AdContent {
public:
    Content(LocalAdProvider& provider, std::string placement)
        : provider_(&provider), alive_(provider.alive_), placement_(std::move(placement)) {}

    const std::string& placement() const override { return placement_; }
    // The expiry test must come first: once the provider is gone, provider_ dangles and may not be
    // read.
    bool isReady() const override { return !alive_.expired() && provider_->ready_; }
    void show(std::function<void(AdResult)> onFinish, const Component* owner) override {
        // With the provider gone there is no queue left to answer through, so onFinish is not
        // called.
        if (alive_.expired()) return;
        Video video;
        video.placement = placement_;
        video.onFinish = std::move(onFinish);
        // An id rather than a pointer, so update() can ask whether the owner still exists. 0 means
        // no owner, and the callback then runs unconditionally.
        video.owner = owner ? owner->object().id() : 0;
        provider_->request(std::move(video));
    }

private:
    LocalAdProvider* provider_;
    std::weak_ptr<bool> alive_;
    std::string placement_;
};

LocalAdProvider::LocalAdProvider(AdOptions options) : options_(std::move(options)) {}

LocalAdProvider::~LocalAdProvider() {
    *alive_ = false;
    // Dropping the reference expires the weak pointers that contents hold.
    alive_.reset();
}

void LocalAdProvider::initialise(const std::string& gameId, bool /*testMode*/) {
    // The local provider is always a test provider: test mode changes nothing.
    if (gameId.empty()) {
        engine_->log().error("Ads: initialise needs a game identifier");
        return;
    }
    // The first identifier wins. Repeating it later is silent and does not restart the wait.
    if (gameId_.empty()) {
        gameId_ = gameId;
        initialisedFrame_ = engine_->frameCount();
        return;
    }
    if (gameId != gameId_)
        engine_->log().warning("Ads: already initialised with game identifier " + gameId_ + "; ignoring " + gameId);
}

// Adding a listener twice has no effect. One that is also a component is stored with its object's
// id, which lets objectRemoved() drop it; others store 0 and stay until removeListener().
void LocalAdProvider::addListener(AdListener& listener) {
    for (auto& l : listeners_)
        if (l.listener == &listener) return;
    std::uint64_t object = 0;
    if (auto* component = dynamic_cast<Component*>(&listener)) object = component->object().id();
    listeners_.push_back({&listener, object, false});
}

void LocalAdProvider::removeListener(AdListener& listener) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.listener == &listener; });
}

bool LocalAdProvider::isReady(const std::string& /*placement*/) const { return ready_; }

void LocalAdProvider::show(const std::string& placement) {
    Video video;
    video.placement = placement;
    video.viaListener = true;
    request(std::move(video));
}

std::shared_ptr<AdContent> LocalAdProvider::content(const std::string& placement) {
    if (options_.mode == AdMode::Never) return nullptr;
    return std::make_shared<Content>(*this, placement);
}

void LocalAdProvider::setBannerPosition(BannerPosition position) { bannerPosition_ = position; }

void LocalAdProvider::showBanner(const std::string& placement) {
    // An ad network shows nothing it has not loaded; the game asks again later.
    if (!ready_) return;
    bannerShown_ = true;
    bannerPlacement_ = placement;
}

void LocalAdProvider::hideBanner() { bannerShown_ = false; }

const std::string& LocalAdProvider::videoPlacement() const {
    // The return is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return video_ ? video_->placement : none;
}

// Rounded up: 4.2 seconds left reads 5. The small subtraction keeps 3.0000001 at 3 instead of 4.
int LocalAdProvider::secondsLeft() const { return video_ ? static_cast<int>(std::ceil(video_->left - 1e-6)) : 0; }

void LocalAdProvider::skip() {
    if (skipEnabled()) endVideo(AdResult::Skipped);
}

void LocalAdProvider::request(Video video) {
    // A second request while a video runs fails and leaves the running one alone. The failure goes
    // through the queue like any other result.
    if (!ready_ || options_.mode == AdMode::Fail || video_) {
        deliver(video, AdResult::Failed);
        return;
    }
    video.left = options_.videoSeconds;
    video.shownFrame = engine_->frameCount();
    ++videosShown_;
    // The lambda copies the placement, so this must precede the move below. Queued here, adStarted
    // comes before this video's adFinished.
    if (video.viaListener) toListeners([p = video.placement](AdListener& l) { l.adStarted(p); });
    video_ = std::move(video);
    // Game time stands still behind a full-screen video, as on a phone.
    engine_->setSuspended(Engine::Suspension::Overlay, true);
}

void LocalAdProvider::endVideo(AdResult result) {
    // Needs a running video, since video_ is dereferenced unchecked. It is emptied before the
    // result is queued, so the callback may show the next one.
    Video video = std::move(*video_);
    video_.reset();
    engine_->setSuspended(Engine::Suspension::Overlay, false);
    deliver(video, result);
}

void LocalAdProvider::deliver(Video& video, AdResult result) {
    if (video.viaListener) {
        toListeners([p = video.placement, result](AdListener& l) { l.adFinished(p, result); });
    } else if (video.onFinish) {
        post([f = std::move(video.onFinish), result] { f(result); }, video.owner);
    }
}

void LocalAdProvider::post(std::function<void()> call, std::uint64_t owner) {
    events_.push_back({std::move(call), owner});
}

void LocalAdProvider::toListeners(std::function<void(AdListener&)> call) {
    post([this, call = std::move(call)] {
        // Listeners may leave (or be removed) while others are told.
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            // Compared by address against the live list before the call, so a listener that has
            // been removed is never dereferenced.
            bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                     [&](const Listener& x) { return x.listener == l.listener; });
            if (still) call(*l.listener);
        }
    });
}

void LocalAdProvider::update() {
    const double dt = engine_->unscaledFrameTime();
    // As for videos, the frame in which the game initialised does not count.
    if (initialised() && !ready_ && options_.mode != AdMode::Never && engine_->frameCount() > initialisedFrame_) {
        sinceInitialise_ += dt;
        // The tolerance covers rounding: steps of 0.1 can add up to just under 1.
        if (sinceInitialise_ + 1e-6 >= options_.readySeconds) ready_ = true;
    }
    if (ready_) {
        for (auto& l : listeners_) {
            if (l.told) continue;
            // Marked per listener, so one added after the ads became ready still hears adReady,
            // once for each placement.
            l.told = true;
            for (auto& placement : options_.placements)
                post([this, who = l.listener, placement] {
                    // Looked up again when the event runs, because the listener may have left
                    // since it was queued.
                    for (auto& x : listeners_)
                        if (x.listener == who) return who->adReady(placement);
                });
        }
    }
    if (video_) {
        // The frame that showed it ran before the show (the click came in it).
        if (engine_->frameCount() > video_->shownFrame) video_->left = std::max(0.0, video_->left - dt);
        // Skip mode also plays the full length; only the reported result differs. The result
        // queued here still belongs to the batch taken below.
        if (video_->left <= 1e-6) endVideo(options_.mode == AdMode::Skip ? AdResult::Skipped : AdResult::Finished);
    }
    // Only what was posted so far: a callback that shows again is answered next frame.
    auto due = std::exchange(events_, {});
    for (auto& e : due) {
        // A callback whose owning object has gone is dropped, as it may refer to that object.
        if (e.owner && !engine_->findById(e.owner)) continue;
        e.call();
    }
}

void LocalAdProvider::objectRemoved(SceneObject& object) {
    // The first test keeps listeners without an object, whose stored id is 0.
    std::erase_if(listeners_, [&](const Listener& l) { return l.object && l.object == object.id(); });
}

}  // namespace engine
