// Fonts: DejaVu Sans (regular, bold, oblique, bold oblique) rasterised with
// stb_truetype at the exact pixel size each label needs on screen, so text is
// crisp at any window size. Glyphs are packed on demand into one coverage atlas
// (R8); the GL renderer uploads the part that changed. Also lays out text into
// positioned glyph quads. CPU only: usable without a window.
#pragma once

#include "gfx/rich_text.hpp"

#include <engine/log.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::gfx {

enum class Face { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

struct Glyph {
    // Quad relative to the pen on the baseline, pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates 0..1, v down the atlas (row 0 at the top).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;  // has pixels (a space does not)
};

// One glyph placed on the screen, framebuffer pixels, origin bottom left.
struct PlacedGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
};

class FontLibrary {
public:
    static constexpr int kAtlasSize = 1024;

    // Faces are looked for in `folders`, in order (each ends in '/'); the
    // default is the system's DejaVu folder, then the game's data.
    explicit FontLibrary(Log& log, std::vector<std::string> folders = defaultFolders());
    static std::vector<std::string> defaultFolders();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False (logged) when the regular face cannot be read; text is then not drawn.
    bool loaded() const { return loaded_; }

    const Glyph& glyph(Face face, int pixelSize, std::uint32_t codepoint);
    float kerning(Face face, int pixelSize, std::uint32_t a, std::uint32_t b);
    float ascent(Face face, int pixelSize) const;
    float descent(Face face, int pixelSize) const;  // negative: below the baseline
    float lineHeight(Face face, int pixelSize) const;

    // The atlas and the rows changed since the last upload.
    const std::uint8_t* atlas() const { return atlas_.get(); }
    bool dirty() const { return dirtyMin_ <= dirtyMax_; }
    int dirtyRowMin() const { return dirtyMin_; }
    int dirtyRowMax() const { return dirtyMax_; }
    void markClean() { dirtyMin_ = kAtlasSize, dirtyMax_ = -1; }
    // Starts a fresh atlas when the last one filled up (called between frames).
    void recycleIfFull();
    // Looks again for the faces that were missing when first asked for (the
    // page brings its slanted faces after its first frame). One found takes
    // over from the regular face that stood in: the glyphs drawn with the
    // stand-in are dropped, so labels are laid out anew in the right face.
    // True when one was found. Called between frames, now and then.
    bool lookAgainForMissingFaces();
    std::uint64_t generation() const { return generation_; }

    // Lays out a label. With `box` the text is aligned (and, when `wrap`,
    // wrapped between words) inside the rect; with `fit` as well it is drawn
    // smaller, down to kMinFit of its size, until it fits the rect. Otherwise
    // it is aligned around the point (box.x, box.y). Appends to `out`.
    static constexpr float kMinFit = 0.5f;
    struct Layout {
        std::string_view text{};
        float pixelSize = 16;
        Color color{1, 1, 1, 1};
        TextAlign align = TextAlign::Center;
        bool rich = false, bold = false, italic = false, wrap = false;
        bool inBox = true;
        Rect box{};
        float sizeScale = 1;  // pixels per label unit, for <size=n>
        bool fit = false;
    };
    void layout(const Layout& l, std::vector<PlacedGlyph>& out);

private:
    struct FaceData;
    // The widest line and the height of the lines (ascent to descent).
    struct Extent {
        float width, height;
    };
    // Lays out into `out`, or only measures when it is null (nothing is rasterised).
    Extent arrange(const Layout& l, std::vector<PlacedGlyph>* out);
    float advance(Face face, int pixelSize, std::uint32_t codepoint);
    FaceData* face(Face f);
    const FaceData* face(Face f) const;

    std::vector<std::string> folders_;
    bool loaded_ = false;
    // Read on first use (see face()); tried_ marks the faces looked for.
    mutable std::unique_ptr<FaceData> faces_[4];
    mutable bool tried_[4] = {};
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    // Zeroed with one memset: a megabyte filled byte by byte is a long
    // stretch of a phone's start.
    std::unique_ptr<std::uint8_t[]> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    bool full_ = false;
    int dirtyMin_ = kAtlasSize, dirtyMax_ = -1;
    std::uint64_t generation_ = 1;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view s);

}  // namespace engine::gfx
