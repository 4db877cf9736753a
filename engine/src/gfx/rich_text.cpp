/*
 * Turns a marked-up string into runs of uniformly styled text in a single left-to-right scan. The
 * loop in parseRichText cuts the source at each '<', hands the plain text to emit, and lets a
 * recognised tag change the Style that later text is stamped with. The helpers above it check
 * colour and size values, and a value they refuse leaves its tag in the output as text.
 */
#include "gfx/rich_text.hpp"

#include "core/float_text.hpp"

#include <charconv>
#include <cstdlib>

namespace engine::gfx {

namespace {
bool parseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    unsigned value = 0;
    // At most eight digits reach this, so the value fits 32 bits; a stray character as in
    // "#12g456" stops the parse early and fails the end check.
    auto [p, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), value, 16);
    if (ec != std::errc() || p != v.data() + v.size()) return false;
    // Six digits get an opaque alpha: ff8000 becomes ff8000ff, the layout the shifts below expect.
    if (v.size() == 7) value = (value << 8) | 0xffu;
    out = {((value >> 24) & 0xff) / 255.0f, ((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f,
           (value & 0xff) / 255.0f};
    return true;
}

bool parseColor(std::string_view v, Color& out) {
    // The length check keeps a lone quote from counting as both ends.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (parseHexColor(v, out)) return true;
    struct Named {
        const char* name;
        int hex;
    };
    static const Named names[] = {{"white", 0xffffff}, {"black", 0x000000},  {"red", 0xff0000},    {"green", 0x00ff00},
                                  {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"orange", 0xffa500}, {"grey", 0x808080}};
    for (auto& n : names)
        if (v == n.name) {
            out = Color::rgb(n.hex);
            return true;
        }
    return false;
}

bool parseSize(std::string_view v, float& out) {
    if (v.empty()) return false;
    float f = 0;
    // Written as !(f > 0) so that NaN is refused along with zero and negatives; zero would read as
    // no size set.
    if (!detail::readFloat(v, f) || !(f > 0)) return false;
    out = f;
    return true;
}

// Counters and stacks per kind, so tags may close out of order, as in <b><i></b></i>, and closing
// an inner colour restores the outer one.
struct Style {
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};
}  // namespace

std::vector<TextRun> parseRichText(std::string_view s) {
    std::vector<TextRun> runs;
    Style st;
    auto current = [&] {
        TextRun r;
        r.bold = st.bold > 0;
        r.italic = st.italic > 0;
        r.hasColor = !st.colors.empty();
        if (r.hasColor) r.color = st.colors.back();
        r.size = st.sizes.empty() ? 0.0f : st.sizes.back();
        return r;
    };
    // Joins text to the last run when the style is equal, so "a<b></b>c" yields one run "ac".
    auto emit = [&](std::string_view text) {
        if (text.empty()) return;
        TextRun r = current();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.bold == r.bold && last.italic == r.italic && last.hasColor == r.hasColor &&
                last.color == r.color && last.size == r.size) {
                last.text.append(text);
                return;
            }
        }
        r.text = std::string(text);
        runs.push_back(std::move(r));
    };

    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            emit(s.substr(i));
            break;
        }
        // Must come before the tag is applied, as this text still has the old style.
        emit(s.substr(i, lt - i));
        std::size_t gt = s.find('>', lt + 1);
        if (gt == std::string_view::npos) {
            emit(s.substr(lt));
            break;
        }
        std::string_view tag = s.substr(lt + 1, gt - lt - 1);
        // A closing tag with nothing open falls through to the last branch and stays as text.
        bool ok = true;
        if (tag == "b")
            ++st.bold;
        else if (tag == "/b" && st.bold > 0)
            --st.bold;
        else if (tag == "i")
            ++st.italic;
        else if (tag == "/i" && st.italic > 0)
            --st.italic;
        else if (tag == "/color" && !st.colors.empty())
            st.colors.pop_back();
        else if (tag == "/size" && !st.sizes.empty())
            st.sizes.pop_back();
        else if (tag.substr(0, 6) == "color=") {
            Color c;
            ok = parseColor(tag.substr(6), c);
            if (ok) st.colors.push_back(c);
        } else if (tag.substr(0, 5) == "size=") {
            float f = 0;
            ok = parseSize(tag.substr(5), f);
            if (ok) st.sizes.push_back(f);
        } else {
            ok = false;
        }
        if (ok) {
            i = gt + 1;
        } else {
            // Not a tag we know: the '<' is text, and scanning resumes after it.
            emit(s.substr(lt, 1));
            // Not past the '>', since a real tag may start before it: in "a < b <i>x</i>" the
            // first candidate is " b <i", and <i> is found on the next turn.
            i = lt + 1;
        }
    }
    return runs;
}

}  // namespace engine::gfx
