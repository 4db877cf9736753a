// Pixels of rendered frames: meshes, materials, labels, screenshots.
#include "gfx/gl_renderer.hpp"
#include "gl/gl_fixture.hpp"

#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace engine {
// GoogleTest finds PrintTo by argument-dependent lookup, so this one has to sit in the enum's own
// namespace; it would not be found in the unnamed one below.
void PrintTo(TextAlign a, std::ostream* os) { *os << "align" << static_cast<int>(a); }
}  // namespace engine

namespace {
// The cases below fill this by position, so adding or moving a field means changing them too. The
// expected channels run from 0 to 255, while color runs from 0 to 1.
struct CubeCase {
    const char* name;
    Color color;
    bool visible;
    bool transparent;
    // Expected centre pixel and tolerance.
    int r, g, b, tolerance;
};
// Short names for the test list.
void PrintTo(const CubeCase& c, std::ostream* os) {
    *os << c.r << "_" << c.g << "_" << c.b << (c.visible ? "" : "_hidden");
}

class CubeRender : public GlFixture, public ::testing::WithParamInterface<CubeCase> {};

// Compares a single pixel of one cube over a blue background. The material is unlit, because
// shading would shift the colour away from the number given in the case.
TEST_P(CubeRender, CentrePixel) {
    const CubeCase& c = GetParam();
    addCamera(Color::rgb(0x0000ff));
    auto& cube = engine.createObject("Cube");
    cube.setLocalScale({2, 2, 2});
    auto& r = cube.add<MeshRenderer>(meshes::cube(),
                                     Material::create({.color = c.color, .transparent = c.transparent, .lit = false}));
    r.visible = c.visible;
    renderFrame();
    // The centre is worked out from the frame's width, so stop here if the frame does not have the
    // size the engine reports.
    ASSERT_EQ(width, engine.screenSize().x);
    const std::uint8_t* p = at(width / 2, height / 2);
    EXPECT_NEAR(p[0], c.r, c.tolerance) << c.name;
    EXPECT_NEAR(p[1], c.g, c.tolerance) << c.name;
    EXPECT_NEAR(p[2], c.b, c.tolerance) << c.name;
}

// The last case blends with alpha 0.5: red gives 255 * 0.5 = 127.5 and the blue behind keeps
// 127.5, hence 128 for both and a slightly wider tolerance for rounding. Tests are named by index
// because the case names contain spaces, which GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Render, CubeRender,
    ::testing::Values(CubeCase{"red cube", {1, 0, 0, 1}, true, false, 255, 0, 0, 2},
                      CubeCase{"hidden renderer shows the background", {1, 0, 0, 1}, false, false, 0, 0, 255, 2},
                      CubeCase{"half transparent red over blue", {1, 0, 0, 0.5f}, true, true, 128, 0, 128, 3}),
    [](const auto& test) { return std::to_string(test.index); });

TEST_F(GlFixture, LitRedCubeIsRedAtTheCentre) {
    addCamera();
    auto& cube = engine.createObject("Cube");
    cube.setRotation(Quat::euler(20, 30, 0));
    cube.add<MeshRenderer>(meshes::cube(), Material::create({.color = {1, 0, 0, 1}}));
    renderFrame();
    const std::uint8_t* p = at(width / 2, height / 2);
    // The exact red depends on how the light meets the turned faces, so it only gets a floor.
    // Green and blue are zero in the material and must stay close to it.
    EXPECT_GT(p[0], 100);
    EXPECT_LT(p[1], 10);
    EXPECT_LT(p[2], 10);
}

// A flat mesh seen from both faces is drawn by the face turned to the camera
// alone: whichever way it is turned, mirrored or not, opaque or blended, the
// frame is the one that its two faces drawn whole give.
TEST_F(GlFixture, AFlatMeshShowsTheSameWhicheverWayItIsTurned) {
    addCamera(Color::rgb(0x102030));
    struct Case {
        Vec3 euler, scale;
    };
    // Turns by 180 degrees show the back, a negative scale on one axis mirrors the mesh and so
    // reverses its winding, and 90 and 89.95 degrees about y put it edge-on or nearly so, where
    // choosing the face is most delicate.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}},      {{0, 180, 0}, {1, 1, 1}},  {{40, 25, 10}, {1, 1, 1}}, {{140, 25, 10}, {1, 1, 1}},
        {{0, 0, 0}, {-1, 1, 1}},     {{0, 180, 0}, {1, -1, 1}}, {{0, 90, 0}, {1, 1, 1}},   {{0, 89.95f, 0}, {1, 1, 1}},
        {{-60, 200, 0}, {1, 1, -1}}, {{0, 0, 30}, {1, 1, 1}},
    };
    const MeshRef shapes[] = {meshes::disc(), meshes::quad()};
    const MaterialRef materials[] = {Material::create({.color = {0.9f, 0.4f, 0.2f, 1}}),
                                     Material::create({.color = {0.3f, 0.8f, 1, 0.5f}, .transparent = true})};
    std::vector<MeshRenderer*> renderers;
    std::vector<MeshRef> split, whole;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto& o = engine.createObject("flat" + std::to_string(i));
        // Lays the meshes out in two columns and five rows, with small steps in depth. For i = 7
        // this gives x = 1.5, y = -4.5 + 3 * 2.2 = 2.1 and z = 0.3. The division i / 2 has to stay
        // an integer one so that both meshes of a row share its height.
        o.setPosition(
            {i % 2 ? 1.5f : -1.5f, -4.5f + static_cast<float>(i / 2) * 2.2f, static_cast<float>(i % 3) * 0.3f});
        o.setRotation(Quat::euler(cases[i].euler.x, cases[i].euler.y, cases[i].euler.z));
        o.setLocalScale(cases[i].scale * 2.0f);
        const MeshRef& shape = shapes[i % 2];
        // Without front indices the mesh would not be known as two faces of one, both frames would
        // be drawn the same way and the comparison would prove nothing.
        ASSERT_GT(shape->frontIndices(), 0u);
        split.push_back(shape);
        // The same triangles, not known as two faces of one.
        whole.push_back(Mesh::create(shape->vertices(), shape->indices()));
        // The shape changes with each object and the material with each pair, so disc and quad
        // both appear opaque and blended.
        renderers.push_back(&o.add<MeshRenderer>(shape, materials[(i / 2) % 2]));
    }
    renderFrame();
    // A copy, because the next renderFrame() puts its own frame into pixels.
    const std::vector<std::uint8_t> drawnByFace = pixels;
    // Only the mesh is swapped. Transform, material and order of creation stay the same, so a
    // differing byte can only come from how the faces were drawn.
    for (std::size_t i = 0; i < renderers.size(); ++i) renderers[i]->mesh = whole[i];
    renderFrame();
    ASSERT_EQ(drawnByFace.size(), pixels.size());
    EXPECT_TRUE(drawnByFace == pixels) << "a face turned to the camera was left out, or one turned away drawn";
    const std::uint8_t bg[4] = {0x10, 0x20, 0x30, 255};
    // Two empty frames would be equal as well, so more than a twentieth of the frame must differ
    // from the background. The colour in bg is the one given to the camera above.
    EXPECT_GT(coverage({0, 0, static_cast<float>(width), static_cast<float>(height)}, bg).inside, width * height / 20);
}

TEST_F(GlFixture, GlowBrightensTheSharedMaterialEverywhereAndAnOwnCopyAlone) {
    addCamera();
    auto shared = Material::create({.color = {0.2f, 0.2f, 0.2f, 1}, .glowFloat = "glow", .lit = false});
    auto& left = engine.createObject("Left");
    left.setPosition({-2, 0, 0});
    left.add<MeshRenderer>(meshes::cube(), shared);
    auto& right = engine.createObject("Right");
    right.setPosition({2, 0, 0});
    auto& rr = right.add<MeshRenderer>(meshes::cube(), shared);
    // Both renderers were given the same material. Setting the float through material() must
    // change what this renderer draws and leave the left cube as it was.
    rr.material().setFloat("glow", 1.0f);
    renderFrame();
    // Aims half a unit nearer to the camera than the cube's centre, at the face that is seen. In
    // perspective the centre itself would project to a slightly different pixel.
    Vec3 l = engine.findFirst<Camera>()->worldToScreen({-2, 0, -0.5f});
    Vec3 r = engine.findFirst<Camera>()->worldToScreen({2, 0, -0.5f});
    // The left cube keeps its plain unlit colour, 0.2 * 255 = 51; the glow drives the right one up
    // to the full 255.
    EXPECT_NEAR(at(static_cast<int>(l.x), static_cast<int>(l.y))[0], 51, 2);
    EXPECT_EQ(at(static_cast<int>(r.x), static_cast<int>(r.y))[0], 255);
}

class LabelRender : public GlFixture, public ::testing::WithParamInterface<TextAlign> {};

TEST_P(LabelRender, DrawsInsideItsRectAndNowhereElse) {
    addCamera(Color::rgb(0x102030));
    auto& o = engine.createObject("Label");
    // The rect is moved off the screen's centre on purpose: text placed without regard to the
    // offset would leave pixels outside it.
    auto& rect = o.add<UiRect>(Anchor::Center, Vec2{360, 120}, Vec2{40, -100});
    auto& label = o.add<TextLabel>("Level 12", 44.0f);
    label.alignment = GetParam();
    label.color = {1, 1, 0.6f, 1};
    renderFrame();
    Rect r = rect.screenRect();
    const std::uint8_t bg[3] = {0x10, 0x20, 0x30};
    Coverage c = coverage(r, bg);
    EXPECT_GT(c.inside, 300);
    // No tolerance here: a single pixel outside the rect that differs from the background fails
    // the test, whichever corner or side the text is aligned to.
    EXPECT_EQ(c.outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Render, LabelRender,
                         ::testing::Values(TextAlign::TopLeft, TextAlign::Center, TextAlign::BottomRight,
                                           TextAlign::Right));

TEST_F(GlFixture, WorldLabelIsDrawnAtItsObjectAndHiddenBehindACube) {
    addCamera();
    auto& o = engine.createObject("HitPoints");
    o.setPosition({0, 0, 0});
    // There is no UiRect on this object, so the label is placed by its position in the world and
    // its size is in world units, not pixels.
    auto& label = o.add<TextLabel>("88", 1.0f);
    label.color = {1, 1, 1, 1};
    renderFrame();
    const std::uint8_t bg[3] = {0, 0, 0};
    Vec3 s = engine.findFirst<Camera>()->worldToScreen({0, 0, 0});
    Rect around{s.x - 60, s.y - 60, 120, 120};
    Coverage visible = coverage(around, bg);
    EXPECT_GT(visible.inside, 100);
    EXPECT_EQ(visible.outside, 0);

    auto& wall = engine.createObject("Wall");
    wall.setPosition({0, 0, -2});
    wall.setLocalScale({4, 4, 0.1f});
    // The wall is unlit black, the same as the background, so it adds nothing to the coverage
    // itself. Whatever is still counted after this must come from the label showing through.
    wall.add<MeshRenderer>(meshes::cube(), Material::create({.color = {0, 0, 0, 1}, .lit = false}));
    renderFrame();
    Coverage hidden = coverage(around, bg);
    EXPECT_EQ(hidden.inside, 0);
}

// Enemies piled on one spot: their labels overlap. The nearest is drawn last,
// whatever the order the labels were made in, and an outline rims each one.
TEST_F(GlFixture, CrowdedWorldLabelsShowTheNearestOnTopEachWithItsOutline) {
    addCamera(Color::rgb(0x808080));
    auto label = [&](const char* name, float z, Color c) -> TextLabel& {
        auto& o = engine.createObject(name);
        o.setPosition({0, 0, z});
        auto& l = o.add<TextLabel>("8", 1.0f);
        l.color = c;
        l.bold = true;
        return l;
    };
    // The nearest label is made first, so drawing in order of creation would put the blue one on
    // top and fail the check of the centre pixel.
    TextLabel& nearLabel = label("Near", -0.1f, {1, 0, 0, 1});
    label("Far", 0.1f, {0, 0, 1, 1});
    renderFrame();
    Vec3 s = engine.findFirst<Camera>()->worldToScreen({0, 0, 0});
    const std::uint8_t* centre = at(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 60);

    // Dark pixels appear round the glyph only with an outline.
    auto darkAround = [&] {
        int n = 0;
        // A pixel counts as dark only if its three channels are all under 40. Red text blended
        // into the 128 grey never has a red channel below 128, so smoothed edges are not mistaken
        // for an outline.
        for (int y = static_cast<int>(s.y) - 80; y < static_cast<int>(s.y) + 80; ++y)
            for (int x = static_cast<int>(s.x) - 80; x < static_cast<int>(s.x) + 80; ++x)
                if (at(x, y)[0] < 40 && at(x, y)[1] < 40 && at(x, y)[2] < 40) ++n;
        return n;
    };
    // With the far label off, the dark pixels counted from here on belong to the near one alone.
    engine.findByName("Far")->setActive(false);
    renderFrame();
    EXPECT_EQ(darkAround(), 0);
    nearLabel.outline = Color{0, 0, 0, 1};
    renderFrame();
    EXPECT_GT(darkAround(), 100);
}

// A label's shadow falls down and to the right of its glyphs, under them.
TEST_F(GlFixture, ALabelsShadowFallsDownAndRight) {
    addCamera(Color::rgb(0x808080));
    auto& o = engine.createObject("Label");
    auto& l = o.add<TextLabel>("I", 1.0f);
    l.color = {1, 0, 0, 1};
    l.bold = true;
    l.shadow = Color{0, 1, 0, 1};
    renderFrame();
    Vec3 s = engine.findFirst<Camera>()->worldToScreen({0, 0, 0});
    const int cx = static_cast<int>(s.x), cy = static_cast<int>(s.y);
    EXPECT_GT(at(cx, cy)[0], 200) << "the glyph's body is on top";
    auto green = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        // The bounds are half open. Asking for green above 200 leaves out the grey background,
        // whose green is 128, and the low limit on red leaves out the glyph.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y)[1] > 200 && at(x, y)[0] < 60) ++n;
        return n;
    };
    // Rows count upwards here, so the range from cy - 80 to cy lies below the centre. The shadow
    // must show in the lower right quarter and be absent from the upper left one.
    EXPECT_GT(green(cx, cx + 80, cy - 80, cy), 20);
    EXPECT_EQ(green(cx - 80, cx, cy, cy + 80), 0);
}

// Each glyph is drawn in one quad with its shadow and outline, yet none of
// those covers the body of a glyph drawn before it: the pixels wholly inside
// glyphs keep the glyphs' own colour once the text has an outline and a
// shadow, in tight bold pairs, in a slanted face and where a line's
// descenders hang over the tall capitals under them.
struct RimCase {
    const char* name;
    const char* text;
    bool bold, italic;
    std::size_t quadsPerGlyph;  // 2: glyphs too crowded for one quad each are drawn in two layers
};
void PrintTo(const RimCase& c, std::ostream* os) { *os << c.name; }

class TextRims : public GlFixture, public ::testing::WithParamInterface<RimCase> {};

// Renders the same text twice. The plain first frame records which pixels are pure white, that is
// wholly inside glyphs; the second adds outline and shadow and looks at those same pixels again.
// Layout must not change in between, or the recorded places would no longer match.
TEST_P(TextRims, NoShadowOrOutlineCoversAnEarlierGlyph) {
    const RimCase& c = GetParam();
    addCamera(Color::rgb(0x808080));
    auto& o = engine.createObject("Label");
    o.add<UiRect>(Anchor::Center, Vec2{520, 400});
    auto& label = o.add<TextLabel>(c.text, 72.0f);
    // Needed by the case with a size tag, which would otherwise be drawn as literal text.
    label.richText = true;
    label.color = {1, 1, 1, 1};
    label.bold = c.bold;
    label.italic = c.italic;
    renderFrame();
    // The index is a byte offset to the start of a pixel, which is why the loops over the frame
    // step by 4.
    auto white = [&](std::size_t i) { return pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255; };
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        if (white(i)) inside.push_back(i);
    // With few or no pixels recorded, the check that none is covered would pass without proving
    // anything.
    ASSERT_GT(inside.size(), 1000u);

    label.outline = {0, 0, 0, 1};
    label.shadow = {0, 0, 0.5f, 1};
    renderFrame();
    std::size_t covered = 0, rim = 0;
    // A glyph's own edge pixels may let a trace of its outline through.
    for (std::size_t i : inside) covered += pixels[i] < 240 || pixels[i + 1] < 240 || pixels[i + 2] < 240;
    // Blue is left out of the condition so that both the black outline and the dark blue shadow
    // count. The grey background, at 128, does not.
    for (std::size_t i = 0; i < pixels.size(); i += 4) rim += pixels[i] < 20 && pixels[i + 1] < 20;
    EXPECT_EQ(covered, 0u) << "of " << inside.size() << " pixels inside glyphs";
    EXPECT_GT(rim, inside.size() / 4) << "outlines and shadows are drawn";
    auto* renderer = engine.module<gfx::GlRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Shows which way the text was drawn: one quad for each glyph, or twice as many when the case
    // expects two layers.
    EXPECT_EQ(renderer->textQuads(), renderer->glyphsDrawn() * c.quadsPerGlyph);
}

// Each case provokes one kind of overlap: slanted neighbours, tight bold pairs, descenders above
// accented capitals, and small text above a line at the label's full size of 72. The names become
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Render, TextRims,
                         ::testing::Values(RimCase{"slanted", "fjfjff", false, true, 1},
                                           RimCase{"bold", "rvwxyzkkx", true, false, 1},
                                           RimCase{"lines", "gypgyp\n\u00d6\u0130\u00dc\u015e", true, false, 1},
                                           RimCase{"sizes", "<size=20>gjgjgjgjgj</size>\nW\u00c5", true, false, 2}),
                         [](const ::testing::TestParamInfo<RimCase>& i) { return std::string(i.param.name); });

TEST_F(GlFixture, ScreenshotSavesTheLastFrameAsPng) {
    addCamera(Color::rgb(0x00ff00));
    auto& cube = engine.createObject("Cube");
    cube.setLocalScale({2, 2, 2});
    cube.add<MeshRenderer>(meshes::cube(), Material::create({.color = {1, 0, 0, 1}, .lit = false}));
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    auto path = std::filesystem::temp_directory_path() / ("bladefling_shot_" + std::to_string(::getpid()) + ".png");
    EXPECT_FALSE(window->saveScreenshot(path.string())) << "nothing rendered yet";
    renderFrame();
    ASSERT_TRUE(window->saveScreenshot(path.string()));
    int w = 0, h = 0, n = 0;
    // The 4 asks stb for four channels whatever the file holds, which the pixel arithmetic below
    // relies on; n receives the file's own count.
    unsigned char* img = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    const unsigned char* centre =
        img + (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 4;
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    const unsigned char* corner = img;
    // The first pixel is a corner of the picture, which the cube does not reach, so it shows the
    // green background.
    EXPECT_EQ(corner[1], 255);
    stbi_image_free(img);
    std::filesystem::remove(path);
}
}  // namespace

namespace {
// Two texels: red on the left, green on the right.
TextureRef redGreen() {
    // Without smoothing the texels keep their pure colours, so the tests can compare exact values,
    // and repeating lets an offset go beyond the texture's width.
    return Texture::fromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, {.repeat = true, .smooth = false});
}

TEST_F(GlFixture, MainTextureOffsetScrollsARepeatingTexture) {
    addCamera();
    auto& quad = engine.createObject("Cloud");
    quad.setLocalScale({4, 4, 1});
    auto& r = quad.add<MeshRenderer>(meshes::quad(), Material::create({.mainTexture = redGreen(), .lit = false}));
    // A point in the middle of the quad's left half, a quarter of the way across the texture and
    // so in the red texel. With the offset of 2.5 it reads 0.25 + 2.5 = 2.75, which wraps to 0.75,
    // in the green one.
    Vec3 left = engine.findFirst<Camera>()->worldToScreen({-1, 0, 0});
    renderFrame();
    EXPECT_EQ(at(static_cast<int>(left.x), static_cast<int>(left.y))[0], 255);
    // Half a texture width along: the right texel now lies on the left half;
    // whole widths later (a clock-driven scroll) it looks the same.
    r.material().setTextureOffset(Material::kMainTexture, {2.5f, 0});
    renderFrame();
    const std::uint8_t* p = at(static_cast<int>(left.x), static_cast<int>(left.y));
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
}

TEST_F(GlFixture, ImageDrawsItsSpriteUpToItsFillAmount) {
    addCamera();
    auto& o = engine.createObject("LifeBar");
    auto& rect = o.add<UiRect>(Anchor::Center, Vec2{200, 40});
    auto& img = o.add<Image>(Color{1, 1, 1, 1}, makeSprite(redGreen()));
    img.fillAmount = 0.25f;
    renderFrame();
    Rect r = rect.screenRect();
    // Samples at a fraction of the bar's width, halfway up. With a fill of 0.25, 0.1 lies inside
    // the filled part and 0.4 beyond it.
    auto px = [&](float fx) { return at(static_cast<int>(r.x + r.w * fx), static_cast<int>(r.y + r.h / 2)); };
    EXPECT_EQ(px(0.1f)[0], 255);  // the red texel, inside the fill
    EXPECT_EQ(px(0.4f)[0], 0);    // past the fill: the background
    EXPECT_EQ(px(0.4f)[1], 0);
    img.fillAmount = 1;
    renderFrame();
    EXPECT_EQ(px(0.9f)[1], 255);  // the green texel on the right
}
}  // namespace
