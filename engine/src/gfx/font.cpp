/*
 * Turns text into glyph quads: faces are read from disk on demand, glyphs are rasterised into one
 * shared 8-bit atlas, and labels are broken into lines and placed. Text goes through parseRichText
 * and decodeUtf8 into arrange, which asks glyph for bitmaps when it places text and only advance
 * when it measures. Glyphs, character indices and kerning pairs are cached, so repeated labels
 * cost little. A full atlas is only flagged while glyphs are being asked for; recycleIfFull must
 * run between frames, because it invalidates every atlas rectangle handed out before.
 */
#include "gfx/font.hpp"

#include <engine/log.hpp>

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace engine::gfx {

namespace {
// Indexed by the numeric value of Face, so the order here must follow that enum, with the regular
// face at 0.
const char* const kFaceFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};

// In one read: the four faces are most of a megabyte each, and the window's
// first frame waits for them.
std::vector<unsigned char> readFile(const std::string& path) {
    // Opened at the end so that tellg gives the size. Every failure, an empty file included, comes
    // back as an empty vector, which face() takes as a reason to try the next folder.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

// Metrics, advances and bitmaps all pass through this clamp, so a size out of range is measured
// and drawn at the same size. The lower bound keeps the scale above zero.
int clampPixels(int px) { return std::clamp(px, 1, 256); }
}  // namespace

// One parsed font with its caches. `info` points into `bytes`, so the bytes must live as long as
// it does and never be reallocated. Kerns and vertical metrics are kept in font units, which lets
// one entry serve every pixel size; scale() converts them on use.
struct FontLibrary::FaceData {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    std::unordered_map<std::uint32_t, int> indices;
    std::unordered_map<std::uint64_t, int> kerns;

    // Maps the em square to `px`, not the ascent-to-descent height, so a line is usually taller
    // than its nominal size.
    float scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
    int index(std::uint32_t cp) {
        auto it = indices.find(cp);
        if (it != indices.end()) return it->second;
        // An index of 0 means the font lacks the character. It is cached like any other, so the
        // font's table is searched once per character.
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        indices.emplace(cp, g);
        return g;
    }
};

// Searched in order, and the first folder with a font that parses wins. Each entry must end in a
// slash, because face() appends the file name directly.
std::vector<std::string> FontLibrary::defaultFolders() {
    return {"/usr/share/fonts/truetype/dejavu/", std::string(BLADEFLING_DATA_DIR) + "/fonts/"};
}

FontLibrary::FontLibrary(Log& log, std::vector<std::string> folders)
    : folders_(std::move(folders)),
      atlas_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kAtlasSize) * kAtlasSize)) {
    // The regular face is read at once, as the others fall back on it. Without it loaded_ stays
    // false and layout() places nothing.
    loaded_ = face(Face::Regular) != nullptr;
    if (!loaded_) log.error("Text: cannot read the DejaVu Sans font; labels are not drawn");
}

// Defined here because destroying the owned faces needs the complete FaceData, which only this
// file has.
FontLibrary::~FontLibrary() = default;

// A face is read when it is first asked for: most screens never show the
// slanted ones, and each face is most of a megabyte. A face that cannot be
// read is the regular one's stand-in.
const FontLibrary::FaceData* FontLibrary::face(Face f) const {
    // Although const, this may read files and fill the face cache. tried_ is set before reading,
    // so a missing face costs one search and not one per glyph. The fallback goes no deeper than
    // one step, since the regular face returns null instead of asking again.
    const int n = static_cast<int>(f);
    if (!tried_[n]) {
        tried_[n] = true;
        for (const auto& dir : folders_) {
            auto bytes = readFile(dir + kFaceFiles[n]);
            if (bytes.empty()) continue;
            auto data = std::make_unique<FaceData>();
            // The bytes move to their final place before stbtt_InitFont, which keeps the pointer
            // it is given.
            data->bytes = std::move(bytes);
            if (!stbtt_InitFont(&data->info, data->bytes.data(), stbtt_GetFontOffsetForIndex(data->bytes.data(), 0)))
                continue;
            stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &data->lineGap);
            faces_[n] = std::move(data);
            break;
        }
    }
    if (faces_[n]) return faces_[n].get();
    return n == 0 ? nullptr : face(Face::Regular);
}
// as_const picks the const overload; without it this function would call itself for ever.
FontLibrary::FaceData* FontLibrary::face(Face f) { return const_cast<FaceData*>(std::as_const(*this).face(f)); }

float FontLibrary::ascent(Face f, int px) const {
    auto* d = face(f);
    return d ? static_cast<float>(d->ascent) * d->scale(clampPixels(px)) : 0.0f;
}
// Negative in the font's convention, as it lies below the baseline. That is why heights subtract
// it.
float FontLibrary::descent(Face f, int px) const {
    auto* d = face(f);
    return d ? static_cast<float>(d->descent) * d->scale(clampPixels(px)) : 0.0f;
}
float FontLibrary::lineHeight(Face f, int px) const {
    auto* d = face(f);
    return d ? static_cast<float>(d->ascent - d->descent + d->lineGap) * d->scale(clampPixels(px)) : 0.0f;
}

// Returns the cached glyph or rasterises it into the atlas. The atlas is packed in shelves: glyphs
// go left to right, and a new row starts below the tallest one when the width runs out. With no
// face or no room it returns an empty glyph that is not cached, so a later call tries again.
const Glyph& FontLibrary::glyph(Face f, int px, std::uint32_t cp) {
    static const Glyph none;
    px = clampPixels(px);
    std::uint64_t key = (static_cast<std::uint64_t>(f) << 40) | (static_cast<std::uint64_t>(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    FaceData* d = face(f);
    if (!d) return none;
    int g = d->index(cp);
    // A character the font lacks is shown as the replacement character. A space is left alone, so
    // it never turns into a visible mark.
    if (g == 0 && cp != ' ') g = d->index(0xFFFD);
    float scale = d->scale(px);
    Glyph out;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&d->info, g, &adv, &lsb);
    out.advance = static_cast<float>(adv) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&d->info, g, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // Blank glyphs such as a space take no atlas room; they are cached with only their advance.
    if (w > 0 && h > 0) {
        if (shelfX_ + w + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) {
            // Full: this glyph is skipped for now; the atlas starts afresh
            // before the next frame.
            full_ = true;
            return none;
        }
        stbtt_MakeGlyphBitmap(&d->info, atlas_.get() + shelfY_ * kAtlasSize + shelfX_, w, h, kAtlasSize, scale, scale,
                              g);
        // stb_truetype counts y down from the baseline, while the layout counts it up, so the two
        // edges swap and change sign. A box from -7 to 2 becomes y0 = -2 and y1 = 7.
        out.x0 = static_cast<float>(x0);
        out.x1 = static_cast<float>(x1);
        out.y0 = static_cast<float>(-y1);
        out.y1 = static_cast<float>(-y0);
        const float inv = 1.0f / kAtlasSize;
        out.u0 = static_cast<float>(shelfX_) * inv;
        out.v0 = static_cast<float>(shelfY_) * inv;
        out.u1 = static_cast<float>(shelfX_ + w) * inv;
        out.v1 = static_cast<float>(shelfY_ + h) * inv;
        out.visible = true;
        dirtyMin_ = std::min(dirtyMin_, shelfY_);
        dirtyMax_ = std::max(dirtyMax_, shelfY_ + h);
        // One empty texel stays between neighbours, so linear filtering does not pick up the next
        // glyph. A glyph 10 wide at 1 fills columns 1 to 10, and the next starts at 12.
        shelfX_ += w + 1;
        shelfH_ = std::max(shelfH_, h);
    }
    return glyphs_.emplace(key, out).first->second;
}

// The pair is cached in font units and scaled afterwards, so the key needs no size.
float FontLibrary::kerning(Face f, int px, std::uint32_t a, std::uint32_t b) {
    FaceData* d = face(f);
    if (!d) return 0.0f;
    std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
    auto it = d->kerns.find(key);
    int k;
    if (it != d->kerns.end()) {
        k = it->second;
    } else {
        k = stbtt_GetGlyphKernAdvance(&d->info, d->index(a), d->index(b));
        d->kerns.emplace(key, k);
    }
    return static_cast<float>(k) * d->scale(clampPixels(px));
}

// Does nothing unless a glyph failed to fit. The pixels are zeroed so that old glyphs do not show
// in the gaps between new ones, and the dirty range covers every row, so the next upload replaces
// the whole texture. Face caches survive, as they do not depend on the atlas.
void FontLibrary::recycleIfFull() {
    if (!full_) return;
    full_ = false;
    glyphs_.clear();
    std::memset(atlas_.get(), 0, static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirtyMin_ = 0;
    dirtyMax_ = kAtlasSize - 1;
    ++generation_;
}

// Retries only faces that were asked for and not found; those never asked for still load on
// demand. The regular face is left out. Glyphs cached while it stood in have the wrong shape,
// hence the erasing once the real face is read.
bool FontLibrary::lookAgainForMissingFaces() {
    bool found = false;
    for (int n = 1; n < 4; ++n) {
        if (!tried_[n] || faces_[n]) continue;
        tried_[n] = false;
        face(static_cast<Face>(n));
        if (!faces_[n]) continue;
        found = true;
        const auto stoodIn = static_cast<std::uint64_t>(n);
        std::erase_if(glyphs_, [&](const auto& entry) { return (entry.first >> 40) == stoodIn; });
    }
    return found;
}

// Malformed input never stops the decoding: a bad lead byte, a cut-off sequence or a wrong
// continuation byte gives one U+FFFD and moves on a single byte, so the next valid character is
// still found.
std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for lengths 2, 3 and 4. For
        // E2 82 AC that leaves 2, then 0x82, then 0x20AC.
        std::uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// ---- Layout -----------------------------------------------------------------------

float FontLibrary::advance(Face f, int px, std::uint32_t cp) {
    FaceData* d = face(f);
    if (!d) return 0.0f;
    int g = d->index(cp);
    if (g == 0 && cp != ' ') g = d->index(0xFFFD);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&d->info, g, &adv, &lsb);
    return static_cast<float>(adv) * d->scale(clampPixels(px));
}

// Appends to `out` without clearing it. Only a fitted label with a real box goes through the
// shrinking loop.
void FontLibrary::layout(const Layout& l, std::vector<PlacedGlyph>& out) {
    if (!loaded_ || l.text.empty() || l.pixelSize < 1.0f) return;
    if (!l.fit || !l.inBox || l.box.w <= 0 || l.box.h <= 0) {
        arrange(l, &out);
        return;
    }
    // Shrink until the text fits its box. Sizes are whole pixels and lines
    // break anew at each size, so the width is not quite proportional: step
    // down by the overflow, a little more each time, measuring without
    // rasterising the sizes that are tried.
    Layout sized = l;
    for (int attempt = 0; attempt < 12; ++attempt) {
        Extent e = arrange(sized, nullptr);
        float over = std::max(e.width / l.box.w, e.height / l.box.h);
        if (over <= 1.0f + 1e-4f) break;
        // With size 40 and text 100 wide in a box of 80, the overflow is 1.25 and the next size
        // 31.36, unless the kMinFit floor is higher. The minus one guarantees progress when the
        // overflow is tiny. At the floor the text is placed even if it still overflows.
        float next = std::max(l.pixelSize * kMinFit, std::min(sized.pixelSize - 1.0f, sized.pixelSize / over * 0.98f));
        if (next >= sized.pixelSize) break;  // already as small as it may get
        // Scaled by the same ratio, so runs with their own size tag shrink along with the rest.
        sized.sizeScale *= next / sized.pixelSize;
        sized.pixelSize = next;
    }
    arrange(sized, &out);
}

// Measures when `out` is null and also places when it is not; both share the line breaking, so
// they agree on where lines end.
FontLibrary::Extent FontLibrary::arrange(const Layout& l, std::vector<PlacedGlyph>* out) {
    struct Item {
        std::uint32_t cp;
        Face face;
        int px;
        Color color;
        float advance;
    };
    std::vector<Item> items;
    auto addRun = [&](std::string_view text, bool bold, bool italic, const Color& color, int px) {
        Face f = bold ? (italic ? Face::BoldItalic : Face::Bold) : (italic ? Face::Italic : Face::Regular);
        for (std::uint32_t cp : decodeUtf8(text)) items.push_back({cp, f, px, color, 0});
    };
    const int basePx = clampPixels(static_cast<int>(std::lround(l.pixelSize)));
    if (l.rich) {
        // <size=n> is in the label's own units; the caller's size maps
        // label units to pixels through the label's font size.
        for (auto& run : parseRichText(l.text)) {
            int px = run.size > 0 ? clampPixels(static_cast<int>(std::lround(run.size * l.sizeScale))) : basePx;
            Color c = run.hasColor ? Color{run.color.r, run.color.g, run.color.b, run.color.a * l.color.a} : l.color;
            addRun(run.text, l.bold || run.bold, l.italic || run.italic, c, px);
        }
    } else {
        addRun(l.text, l.bold, l.italic, l.color, basePx);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (it.cp == '\n') continue;
        it.advance = out ? glyph(it.face, it.px, it.cp).advance : advance(it.face, it.px, it.cp);
        // Kerning goes onto the previous item's advance, already set by the last pass. Pairs kern
        // only within one face and size; a change of colour does not matter.
        if (i > 0 && items[i - 1].face == it.face && items[i - 1].px == it.px && items[i - 1].cp != '\n')
            items[i - 1].advance += kerning(it.face, it.px, items[i - 1].cp, it.cp);
    }

    // Break into lines at newlines and, when wrapping, at the last space that
    // fits. A word is never split: one too long for the line overflows it (a
    // fitted label then shrinks).
    struct Line {
        std::size_t begin, end;
    };
    std::vector<Line> lines;
    const bool wrapping = l.wrap && l.inBox && l.box.w > 0;
    std::size_t begin = 0;
    float x = 0;
    std::ptrdiff_t lastSpace = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].cp == '\n') {
            lines.push_back({begin, i});
            begin = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        float w = items[i].advance;
        // Spaces may overhang the box, as trailing ones are not counted. The break must lie after
        // the line's first item, so no empty line is made. With items 10 wide and a box of 50,
        // "aaa bbb" overflows at the second b: the first line ends at the space, which is dropped,
        // and x restarts at 10 for the b carried over.
        if (wrapping && x + w > l.box.w && lastSpace > static_cast<std::ptrdiff_t>(begin) && items[i].cp != ' ') {
            lines.push_back({begin, static_cast<std::size_t>(lastSpace)});
            begin = static_cast<std::size_t>(lastSpace) + 1;
            x = 0;
            for (std::size_t k = begin; k < i; ++k) x += items[k].advance;
            lastSpace = -1;
        }
        if (items[i].cp == ' ') lastSpace = static_cast<std::ptrdiff_t>(i);
        x += w;
    }
    // Always adds a line, so text ending in a newline gets an empty last one.
    lines.push_back({begin, items.size()});

    struct Metrics {
        float ascent, descent, height, width;
    };
    std::vector<Metrics> m;
    float total = 0, widest = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        Metrics mt{0, 0, 0, 0};
        Face f0 = l.bold ? Face::Bold : Face::Regular;
        // An empty line has no items to measure, so it takes its height from the label's own size.
        if (ln.begin == ln.end) {
            mt.ascent = ascent(f0, basePx);
            mt.descent = descent(f0, basePx);
            mt.height = lineHeight(f0, basePx);
        }
        std::size_t last = ln.end;
        while (last > ln.begin && items[last - 1].cp == ' ') --last;  // trailing spaces do not count
        for (std::size_t k = ln.begin; k < ln.end; ++k) {
            mt.ascent = std::max(mt.ascent, ascent(items[k].face, items[k].px));
            mt.descent = std::min(mt.descent, descent(items[k].face, items[k].px));
            mt.height = std::max(mt.height, lineHeight(items[k].face, items[k].px));
            if (k < last) mt.width += items[k].advance;
        }
        // The last line's box ends at its descent, not the gap below it.
        if (li + 1 == lines.size()) mt.height = mt.ascent - mt.descent;
        total += mt.height;
        widest = std::max(widest, mt.width);
        m.push_back(mt);
    }
    if (!out) return {widest, total};

    auto column = [&](TextAlign a) {
        switch (a) {
            case TextAlign::TopLeft:
            case TextAlign::Left:
            case TextAlign::BottomLeft: return 0;
            case TextAlign::Top:
            case TextAlign::Center:
            case TextAlign::Bottom: return 1;
            default: return 2;
        }
    };
    auto row = [&](TextAlign a) {
        switch (a) {
            case TextAlign::TopLeft:
            case TextAlign::Top:
            case TextAlign::TopRight: return 0;
            case TextAlign::Left:
            case TextAlign::Center:
            case TextAlign::Right: return 1;
            default: return 2;
        }
    };
    const int col = column(l.align), rw = row(l.align);
    float top;
    // `top` is the upper edge of the first line, with y going up. A box at y 100, 50 high, with 30
    // of text gives 150, 140 or 130 for top, middle and bottom. Without a box, box.x and box.y are
    // the anchor point.
    if (l.inBox)
        top = rw == 0 ? l.box.y + l.box.h : rw == 1 ? l.box.y + (l.box.h + total) * 0.5f : l.box.y + total;
    else
        top = rw == 0 ? l.box.y : rw == 1 ? l.box.y + total * 0.5f : l.box.y + total;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        const Metrics& mt = m[li];
        float baseline = std::round(top - mt.ascent);
        float left;
        if (l.inBox)
            left = col == 0 ? l.box.x : col == 1 ? l.box.x + (l.box.w - mt.width) * 0.5f : l.box.x + l.box.w - mt.width;
        else
            left = col == 0 ? l.box.x : col == 1 ? l.box.x - mt.width * 0.5f : l.box.x - mt.width;
        float pen = std::round(left);
        for (std::size_t k = ln.begin; k < ln.end; ++k) {
            const Item& it = items[k];
            const Glyph& g = glyph(it.face, it.px, it.cp);
            if (g.visible) {
                // Rounded for drawing only, while the pen keeps its fraction so errors do not add
                // up: advances of 7.4 from 0 land at 0, 7 and 15. Whole pixels keep one atlas
                // texel on one screen pixel.
                float gx = std::round(pen);
                out->push_back(
                    {gx + g.x0, baseline + g.y0, gx + g.x1, baseline + g.y1, g.u0, g.v0, g.u1, g.v1, it.color});
            }
            pen += it.advance;
        }
        top -= mt.height;
    }
    return {widest, total};
}

}  // namespace engine::gfx
