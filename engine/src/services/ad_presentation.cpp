/*
 * Keeps a full-screen video overlay and a banner bar in step with the ad provider, building both
 * in code from rectangles, images and labels. On each update(), syncOverlay() and syncBanner()
 * look up their root by id, build the tree if it is needed and missing, show or hide it and
 * translate its labels. While the video shows, animate() places the moving parts from the elapsed
 * time alone, so nothing adds up between frames. The raw pointers in overlay_ and banner_ hold
 * only as long as their roots exist.
 */
#include "services/ad_presentation.hpp"

#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/local_ads.hpp>
#include <engine/localisation.hpp>
#include <engine/material.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

namespace {

// The video's picture area inside the reference screen, and its centre's
// offset from the screen's centre.
constexpr Vec2 kVideoSize{480, 600};
constexpr float kVideoRise = 36;
constexpr float kLogoSize = 150;
constexpr Color kAccent{1.0f, 0.78f, 0.24f, 1};

// The bubbles drifting up through the video: where they rise, how big they
// are, how many times a second they cross, where they start and how far they sway.
struct BubbleDef {
    // The rate is a share of the way per second, so 0.21 takes about 4.8 seconds from bottom to
    // top; the phase is the share already covered at the start. x is the bubble's centre, counted
    // from the picture's left edge.
    float x, size, rate, phase, sway, alpha;
};
constexpr BubbleDef kBubbles[] = {
    {60, 46, 0.21f, 0.10f, 14, 0.20f},  {150, 78, 0.14f, 0.55f, 22, 0.13f}, {250, 34, 0.26f, 0.30f, 10, 0.24f},
    {330, 92, 0.12f, 0.80f, 26, 0.11f}, {410, 52, 0.19f, 0.05f, 16, 0.18f}, {205, 24, 0.31f, 0.70f, 8, 0.26f},
    {105, 30, 0.28f, 0.42f, 9, 0.22f},
};

SceneObject& piece(SceneObject& parent, std::string name, Anchor a, Vec2 size, Vec2 offset = {}) {
    SceneObject& o = parent.engine().createObject(std::move(name), &parent);
    o.add<UiRect>(a, size, offset);
    return o;
}

Image& paint(SceneObject& o, Color c, float radius = 0) {
    auto& image = o.add<Image>(c);
    image.cornerRadius = radius;
    return image;
}

TextLabel& write(SceneObject& o, std::string s, float size, Color c, bool bold = false,
                 TextAlign align = TextAlign::Center) {
    auto& label = o.add<TextLabel>(std::move(s), size);
    label.color = c;
    label.bold = bold;
    label.alignment = align;
    return label;
}

// A soft four-colour wave that repeats seamlessly in both directions, so the
// sprite can scroll over it for as long as the video lasts.
TextureRef sceneryTexture() {
    constexpr int n = 128;
    const Color violet = Color::rgb(0x4b2a9a), blue = Color::rgb(0x1e6fd9), teal = Color::rgb(0x17b3a3),
                rose = Color::rgb(0xee5a8f);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Dividing by n and not n - 1 makes the pixel after the last one equal to the first.
            // The whole-number factors of u and v in the two sines add full turns over one tile,
            // which hides the seam; a factor such as 1.5 would show it.
            float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            float f = 0.5f + 0.5f * det::sin(2 * kPi * (u + v));
            float g = 0.5f + 0.5f * det::sin(2 * kPi * (u - 2 * v) + 1.3f);
            Color c = lerp(lerp(violet, blue, f), lerp(teal, rose, f), g * g);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            p[3] = 255;
        }
    return Texture::fromPixels(n, n, std::move(px), {.repeat = true, .smooth = true});
}

// 0 -> range -> 0 ... : a bounce between two walls.
float bounce(float x, float range) {
    // With no room to move the answer is the near wall; fmod by zero would give NaN.
    if (range <= 0) return 0;
    float m = std::fmod(x, 2 * range);
    // For x = 130 and a range of 100, m is 130 and the result 100 - 30 = 70: on the way back, 30
    // from the far wall.
    return range - std::abs(m - range);
}

// Takes any number of turns, as floor leaves just the fraction. The logo's starting 0.58 becomes
// 3.48, so case 3 with f = 0.48 and q = 0.52, which gives red 0.27, green 0.62 and blue 0.95. The
// % 6 below catches a fraction that rounds up to a whole turn.
Color hue(float h) {
    h = (h - std::floor(h)) * 6;
    float f = h - std::floor(h);
    float q = 1 - f;
    const float s = 0.72f, v = 0.95f, lo = v * (1 - s);
    auto at = [&](float r, float g, float b) {
        return Color{lo + (v - lo) * r, lo + (v - lo) * g, lo + (v - lo) * b, 1};
    };
    switch (static_cast<int>(h) % 6) {
        case 0: return at(1, f, 0);
        case 1: return at(q, 1, 0);
        case 2: return at(0, 1, f);
        case 3: return at(0, q, 1);
        case 4: return at(f, 0, 1);
        default: return at(1, 0, q);
    }
}

Anchor anchorFor(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopLeft: return Anchor::TopLeft;
        case BannerPosition::TopCenter: return Anchor::Top;
        case BannerPosition::TopRight: return Anchor::TopRight;
        case BannerPosition::BottomLeft: return Anchor::BottomLeft;
        case BannerPosition::BottomCenter: return Anchor::Bottom;
        case BannerPosition::BottomRight: return Anchor::BottomRight;
        case BannerPosition::Center: return Anchor::Center;
    }
    return Anchor::Bottom;
}

// Remembers a label for its translation; its text now is the English.
TextLabel& say(auto& words, TextLabel& label, const char* key) {
    label.fit = true;  // a longer word in another language shrinks rather than spills
    // The label must hold its English text by now, since a copy is stored as the fallback. The key
    // is kept as a bare pointer, so it has to be a literal or live as long as the words.
    words.labels.push_back({&label, key, label.text});
    return label;
}

void show(SceneObject& o, bool on) {
    if (o.activeSelf() != on) o.setActive(on);
}

}  // namespace

// Looked up by id on each call and not kept as a pointer, so that a destroyed tree comes back as
// null and syncOverlay() can build a new one.
SceneObject* AdPresentation::overlay() const { return engine_->findById(overlay_.root); }
SceneObject* AdPresentation::banner() const { return engine_->findById(banner_.root); }
SceneObject* AdPresentation::skipButton() const { return engine_->findById(overlay_.skip); }

void AdPresentation::update() {
    if (!ads_) ads_ = engine_->module<LocalAdProvider>();
    if (!ads_) return;
    syncOverlay();
    syncBanner();
}

void AdPresentation::translate(Words& words) {
    auto* texts = engine_->module<Localisation>();
    const std::string language = texts ? texts->language() : std::string();
    if (words.written && words.language == language) return;
    for (auto& w : words.labels) {
        std::optional<std::string> text;
        if (texts && texts->has(w.key)) text = texts->text(w.key);
        // Going back to the stored English matters when the new language lacks a word, as the
        // label would otherwise keep the one from the old language.
        w.label->text = text ? *text : w.english;
    }
    words.language = language;
    words.written = true;
}

void AdPresentation::syncOverlay() {
    SceneObject* root = overlay();
    // With the root gone the kept pointers dangle. The reset drops them and also empties the
    // bubble and label lists, which buildOverlay() appends to; otherwise a rebuilt overlay would
    // still write through the old entries.
    if (!root) overlay_ = {};
    if (!ads_->videoShowing()) {
        if (root) show(*root, false);
        return;
    }
    if (!root) root = &buildOverlay();
    show(*root, true);
    translate(overlay_.words);

    // Everything follows the provider's own countdown: no clock of our own.
    const float length = ads_->videoLength();
    // With a length of 30 and 12 left, t is 18 and the progress bar stands at 0.6. The clamp keeps
    // t from going negative if more time is left than the length.
    const float t = std::max(0.0f, length - ads_->timeLeft());
    // The text is rewritten when the whole second changes. countdownShown starts at -1, so a new
    // label, which is built empty, gets its number on the first pass.
    if (int s = ads_->secondsLeft(); s != overlay_.countdownShown) {
        overlay_.countdownShown = s;
        overlay_.countdown->text = std::to_string(s);
    }
    overlay_.progress->fillAmount = length > 0 ? clamp01(t / length) : 1.0f;
    if (SceneObject* skip = skipButton()) show(*skip, ads_->skipEnabled());
    animate(t);
}

void AdPresentation::animate(float t) {
    // The backdrop drifts diagonally over the repeating wave.
    Vec2 from{t * 0.045f, t * 0.03f};
    overlay_.scenery->uvMin = from;
    // The picture is 480 x 600, so it shows 1.25 tiles in height for one in width, which keeps the
    // square texture unstretched.
    overlay_.scenery->uvMax = {from.x + 1.0f, from.y + kVideoSize.y / kVideoSize.x};

    // Bubbles rise from the bottom to the top of the picture, fading in and
    // out so that none is cut off at its edges (the interface does not clip).
    for (std::size_t i = 0; i < overlay_.bubbles.size(); ++i) {
        const BubbleDef& d = kBubbles[i];
        float p = t * d.rate + d.phase;
        // Keeps the fraction, so a bubble that reaches the top starts again at the bottom. The
        // first one at t = 10 has 2.1 + 0.1 = 2.2, so p is 0.2, y is 23 + 0.2 * 554 = 133.8 and
        // its alpha about 0.12.
        p -= std::floor(p);
        float r = d.size * 0.5f;
        float x = std::clamp(d.x + d.sway * det::sin(t * 1.7f + d.phase * 6.0f), r, kVideoSize.x - r);
        float y = r + p * (kVideoSize.y - d.size);
        overlay_.bubbles[i].rect->offset = {x, y};
        overlay_.bubbles[i].image->color.a = d.alpha * det::sin(kPi * p);
    }

    // The logo bounces off the walls above the caption, breathing a little,
    // its disc slowly running through the colours.
    const float h = kLogoSize * 0.5f, floor = 96;
    // The range is the space left for the centre: x runs from 75 to 75 + 330 = 405. Upwards, the
    // 96 kept free for the caption and a margin of 16 leave 338, so y runs from 171 to 509 and the
    // unscaled card's top edge stops at 584 of 600.
    float x = h + bounce(t * 95 + 60, kVideoSize.x - kLogoSize);
    float y = floor + h + bounce(t * 72 + 250, kVideoSize.y - kLogoSize - floor - 16);
    overlay_.logo->offset = {x, y};
    float breathe = 1.0f + 0.035f * det::sin(t * 2 * kPi * 0.9f);
    overlay_.logo->object().setLocalScale({breathe, breathe, 1});
    overlay_.logoDisc->color = hue(0.58f + t * 0.06f);
}

SceneObject& AdPresentation::buildOverlay() {
    Engine& e = *engine_;
    SceneObject& root = e.createObject("AdOverlay");
    root.setTag(kOverlayTag);
    auto& rect = root.add<UiRect>();
    rect.stretch();
    rect.layer = kOverlayLayer;
    paint(root, Color{0.03f, 0.035f, 0.05f, 1});  // opaque, and a raycast target over the whole screen
    e.keepAcrossLoads(root);
    overlay_.root = root.id();

    // The content, laid out on the reference screen and scaled with the window.
    SceneObject& frame =
        piece(root, "AdOverlay.Frame", Anchor::Center, {UiRect::kReferenceWidth, UiRect::kReferenceHeight});

    SceneObject& badge = piece(frame, "AdOverlay.Badge", Anchor::TopLeft, {50, 30}, {26, -41});
    paint(badge, kAccent, 7);
    say(overlay_.words, write(badge, "Ad", 19, Color::rgb(0x1b1d26), true), "adBadge");
    SceneObject& title = piece(frame, "AdOverlay.Title", Anchor::TopLeft, {320, 40}, {90, -36});
    say(overlay_.words, write(title, "Rewarded video", 25, Color{1, 1, 1, 0.92f}, true, TextAlign::Left), "adTitle");

    SceneObject& counter = piece(frame, "AdOverlay.Countdown", Anchor::TopRight, {60, 60}, {-26, -26});
    paint(counter, Color{1, 1, 1, 0.14f}, 30);
    SceneObject& ring = piece(counter, "AdOverlay.CountdownFace", Anchor::Center, {52, 52});
    paint(ring, Color{0.03f, 0.035f, 0.05f, 1}, 26);
    overlay_.countdown = &write(ring, "", 27, Color{1, 1, 1, 1}, true);

    // The "video": a scrolling wave, bubbles and a bouncing logo.
    SceneObject& video = piece(frame, "AdOverlay.Video", Anchor::Center, kVideoSize, {0, kVideoRise});
    // The image and overlay_ share this one sprite, so animate() scrolls the picture by changing
    // its uv values.
    overlay_.scenery = std::make_shared<Sprite>(Sprite{sceneryTexture()});
    paint(video, Color{1, 1, 1, 1}, 22).sprite = overlay_.scenery;
    for (const BubbleDef& d : kBubbles) {
        SceneObject& b = piece(video, "AdOverlay.Bubble", Anchor::BottomLeft, {d.size, d.size});
        // With the pivot in the centre and the anchor at the bottom left, the offset set by
        // animate() is the bubble's centre measured from the picture's corner.
        b.get<UiRect>()->pivot = {0.5f, 0.5f};
        // Pushed in the order of kBubbles, since animate() pairs the two by index.
        overlay_.bubbles.push_back({b.get<UiRect>(), &paint(b, Color{1, 1, 1, 0}, d.size * 0.5f)});
    }
    SceneObject& logo = piece(video, "AdOverlay.Logo", Anchor::BottomLeft, {kLogoSize, kLogoSize});
    overlay_.logo = logo.get<UiRect>();
    overlay_.logo->pivot = {0.5f, 0.5f};
    SceneObject& shade = piece(logo, "AdOverlay.LogoShade", Anchor::Center, {kLogoSize, kLogoSize}, {0, -6});
    paint(shade, Color{0.05f, 0.02f, 0.15f, 0.25f}, 36);
    SceneObject& card = piece(logo, "AdOverlay.LogoCard", Anchor::Center, {kLogoSize, kLogoSize});
    paint(card, Color::rgb(0xfbfbfe), 36);
    SceneObject& disc = piece(card, "AdOverlay.LogoDisc", Anchor::Center, {96, 96});
    overlay_.logoDisc = &paint(disc, Color{1, 1, 1, 1}, 48);
    SceneObject& play = piece(disc, "AdOverlay.LogoMark", Anchor::Center, {96, 96}, {5, 0});
    write(play, "\u25B6", 46, Color{1, 1, 1, 1});
    SceneObject& caption = piece(video, "AdOverlay.Caption", Anchor::Bottom, {440, 60}, {0, 22});
    say(overlay_.words, write(caption, "Sample video", 34, Color{1, 1, 1, 1}, true), "adCaption").shadow =
        Color{0, 0, 0, 0.45f};

    // How far along it is.
    SceneObject& track =
        piece(frame, "AdOverlay.Track", Anchor::Center, {kVideoSize.x, 10}, {0, kVideoRise - kVideoSize.y * 0.5f - 26});
    paint(track, Color{1, 1, 1, 0.14f}, 5);
    SceneObject& bar = piece(track, "AdOverlay.Progress", Anchor::Center, {});
    bar.get<UiRect>()->stretch();
    overlay_.progress = &paint(bar, kAccent, 5);

    // The picture's lower edge is at 36 - 300 = -264; the track sits 26 below it at -290 and this
    // row 86 below it at -350.
    const float row = kVideoRise - kVideoSize.y * 0.5f - 86;
    // A width of 310 around -85 reaches from -240 to 70, and the Skip button from 100 to 240:
    // together they span the picture's 480 without touching.
    SceneObject& hint = piece(frame, "AdOverlay.Hint", Anchor::Center, {310, 60}, {-85, row});
    say(overlay_.words, write(hint, "Watch to the end for a reward", 18, Color{1, 1, 1, 0.6f}, false, TextAlign::Left),
        "adHint");

    SceneObject& skip = piece(frame, "AdOverlay.Skip", Anchor::Center, {140, 58}, {170, row});
    paint(skip, Color{1, 1, 1, 0.16f}, 29);
    LocalAdProvider* ads = ads_;  // a module: it outlives every object
    skip.add<Button>().addClickHandler([ads] { ads->skip(); });
    SceneObject& word = piece(skip, "AdOverlay.SkipText", Anchor::Center, {140, 58});
    say(overlay_.words, write(word, "Skip \u203A", 25, Color{1, 1, 1, 1}, true), "adSkip");
    overlay_.skip = skip.id();
    return root;
}

void AdPresentation::syncBanner() {
    SceneObject* root = banner();
    if (!root) banner_ = {};
    if (!ads_->bannerVisible()) {
        if (root) show(*root, false);
        return;
    }
    if (!root) root = &buildBanner();
    // Set on each visible pass, so a banner moved by the provider changes place without being
    // rebuilt.
    banner_.rect->anchor(anchorFor(ads_->bannerPosition()), kBannerSize);
    show(*root, true);
    translate(banner_.words);
}

SceneObject& AdPresentation::buildBanner() {
    Engine& e = *engine_;
    SceneObject& root = e.createObject("AdBanner");
    root.setTag(kBannerTag);
    auto& rect = root.add<UiRect>(Anchor::Bottom, kBannerSize);
    rect.layer = kBannerLayer;
    // It takes the presses that land on it, and nothing happens.
    paint(root, Color::rgb(0xc9cdd6), 6);
    e.keepAcrossLoads(root);
    // Must come before the say() calls below, since it replaces the word list they add to.
    banner_ = {root.id(), &rect, {}};

    SceneObject& face = piece(root, "AdBanner.Face", Anchor::Center, {});
    face.get<UiRect>()->stretch(1);
    paint(face, Color::rgb(0xffffff), 5);
    SceneObject& logo = piece(face, "AdBanner.Logo", Anchor::Left, {36, 36}, {7, 0});
    paint(logo, Color::rgb(0xff7a2f), 9);
    SceneObject& dot = piece(logo, "AdBanner.LogoDot", Anchor::Center, {16, 16});
    paint(dot, Color::rgb(0xffffff), 8);
    SceneObject& line = piece(face, "AdBanner.Text", Anchor::Left, {220, 22}, {52, 8});
    say(banner_.words, write(line, "Your ad here", 17, Color::rgb(0x1d2330), true, TextAlign::Left), "bannerText")
        .wrap = false;
    SceneObject& small = piece(face, "AdBanner.Subtext", Anchor::Left, {220, 16}, {52, -11});
    say(banner_.words, write(small, "Sample banner \u00B7 test ad", 11, Color::rgb(0x6b7280), false, TextAlign::Left),
        "bannerSubtext")
        .wrap = false;
    SceneObject& more = piece(face, "AdBanner.More", Anchor::Right, {24, 40}, {-8, -1});
    // A sign and not a word, so it does not go through say() and stays the same in every language.
    write(more, "\u203A", 30, Color::rgb(0x9aa1ad), true);
    SceneObject& badge = piece(face, "AdBanner.Badge", Anchor::TopRight, {34, 13}, {-3, -3});
    paint(badge, kAccent, 3);
    say(banner_.words, write(badge, "Ad", 9, Color::rgb(0x1b1d26), true), "bannerBadge");
    return root;
}

}  // namespace engine
