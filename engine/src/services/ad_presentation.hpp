// What the local ad provider looks like on screen, built from the interface's
// own parts: the rewarded-video overlay (a backdrop over everything that takes
// every press, a small animated "video", the countdown, a progress bar and the
// Skip control) and the banner bar. installModules puts this module right after
// the provider, so that at the end of each frame, once the provider has counted
// down, the objects follow its presentation state. They are engine objects,
// made the first time they are needed and kept across scene loads; they write
// no log lines and draw no random numbers, so the game cannot tell they exist.
// Their words come from the localisation where the language file has them
// ("adBadge", "adTitle", "adCaption", "adHint", "adSkip", "bannerText",
// "bannerSubtext", "bannerBadge"), and follow a change of language.
#pragma once

#include <engine/module.hpp>
#include <engine/scene_object.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image;
class LocalAdProvider;
class TextLabel;
class UiRect;
struct Sprite;

class AdPresentation : public Module {
public:
    // Above every panel of the game; a video covers the banner too.
    static constexpr int kOverlayLayer = 1 << 20;
    static constexpr int kBannerLayer = kOverlayLayer - 1;
    // Tags no game code looks for.
    static constexpr const char* kOverlayTag = "adOverlay";
    static constexpr const char* kBannerTag = "adBanner";
    // The banner bar, in reference pixels.
    static constexpr Vec2 kBannerSize{320, 50};

    void update() override;

    // The objects, once made (null before); tests press and measure them.
    SceneObject* overlay() const;
    SceneObject* banner() const;
    SceneObject* skipButton() const;

private:
    // Labels that speak the player's language: the localisation's text for
    // each key, the built-in English where the language has none.
    struct Words {
        struct Label {
            TextLabel* label;
            const char* key;
            std::string english;
        };
        std::vector<Label> labels;
        std::string language;  // the one the labels were last written in
        bool written = false;
    };
    void translate(Words& words);

    struct Bubble {
        UiRect* rect;
        Image* image;
    };
    // Parts that change each frame. They belong to the objects below `root`
    // and are only touched while that root still exists.
    struct Overlay {
        ObjectId root = 0;
        ObjectId skip = 0;
        TextLabel* countdown = nullptr;
        int countdownShown = -1;
        Image* progress = nullptr;
        std::shared_ptr<Sprite> scenery;  // the video's scrolling backdrop
        UiRect* logo = nullptr;
        Image* logoDisc = nullptr;
        std::vector<Bubble> bubbles;
        Words words;
    };
    struct Banner {
        ObjectId root = 0;
        UiRect* rect = nullptr;
        Words words;
    };

    void syncOverlay();
    void syncBanner();
    SceneObject& buildOverlay();
    SceneObject& buildBanner();
    // Moves the video's pieces to where they are `t` seconds into it.
    void animate(float t);

    LocalAdProvider* ads_ = nullptr;
    Overlay overlay_;
    Banner banner_;
};

}  // namespace engine
