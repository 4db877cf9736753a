/*
 * Turns the JSON of a campaign into its sums, its chart and its written report. addTotals goes
 * first: it works out each seed's totals, the overall totals and the ok flag, and reportMarkdown
 * reads them back. chartSvg needs only the level records, and fixes all its scales from them
 * before it draws. The report ranks levels by the bot's results, then explains them from the
 * game's own tables, which it reaches through rowValue and ladderAt. The functions keep no state
 * between calls; all they share is the JSON object and those tables.
 */
#include "campaign_report.hpp"

#include "enemies.hpp"

#include "level/levelTable.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace campaign {

namespace {

using json = nlohmann::ordered_json;
using levels::LevelKey;

// snprintf cuts off what does not fit the buffer. 3.14159 with 2 decimals gives 3.14.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// 12,345
std::string grouped(long long v) {
    // The sign is taken off first so that only digits are counted. A comma goes before a digit
    // when the digits from there to the end are a multiple of three: in 12345 that is at i = 2,
    // with three left. The test on i keeps 123 from starting with a comma.
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// The unit is chosen before rounding: 45 gives "45 s", 90 gives "1.5 min", 5400 gives "1.50 h",
// and 59.7 still prints as "60 s".
std::string minutesText(double seconds) {
    if (seconds < 60) return fixed(seconds, 0) + " s";
    if (seconds < 3600) return fixed(seconds / 60, 1) + " min";
    return fixed(seconds / 3600, 2) + " h";
}

// The ladder's values at a level, as a level configured in a fresh scene gets them.
struct Ladder {
    // These values stand until a ladder step sets its own.
    float spawnTime = 2, speed = 0.1f, damage = 0;
    int blockHp = 100;
};
// Each step holds only the values it changes, so the steps are laid over one another up to the
// given level. With steps from levels 1, 10 and 20, level 15 gets the first two, the second
// winning where both set a value. The break relies on the steps being in rising order of
// fromLevel.
Ladder ladderAt(int level) {
    Ladder l;
    bool first = true;
    for (const levels::LadderStep& step : levels::difficultyLadder()) {
        // The first step applies whatever its fromLevel is, so a level below it still gets that
        // step's values.
        if (!first && level < step.fromLevel) break;
        first = false;
        if (step.spawnTime) l.spawnTime = *step.spawnTime;
        if (step.enemyDownSpeed) l.speed = *step.enemyDownSpeed;
        if (step.enemydamage) l.damage = *step.enemydamage;
        if (step.lifeAreaHealt) l.blockHp = *step.lifeAreaHealt;
    }
    return l;
}

// Gives the first entry with the key. An empty result means the row has no such entry, which
// callers keep apart from an entry of 0.
std::optional<int> rowValue(int level, LevelKey key) {
    for (const levels::LevelEntry& e : levels::levelRow(level).entries)
        if (e.key == key) return e.value;
    return std::nullopt;
}

bool isBossLevel(int level) {
    // This asks whether an entry is there, not what it holds: a boss entry of 0 would count too.
    return rowValue(level, LevelKey::X1) || rowValue(level, LevelKey::X2) || rowValue(level, LevelKey::X3);
}

// A shield of 0 means none, and describeLevel then leaves it out of the text.
struct Kind {
    LevelKey key;
    const char* name;
    int health, shield;
};
// The order here is the order in which describeLevel lists the enemies. Bosses, launchers and life
// area blocks are not in the list, because describeLevel words each of them differently.
std::vector<Kind> ordinaryKinds() {
    using namespace content::enemies;
    return {{LevelKey::N, "basic", basic.health, basic.shield},
            {LevelKey::R, "red", red.health, red.shield},
            {LevelKey::P, "purple", purple.health, purple.shield},
            {LevelKey::B, "blue", blue.health, blue.shield},
            {LevelKey::S, "shielded", shielded.health, shielded.shield},
            {LevelKey::T, "level-two shielded", levelTwoShielded.health, levelTwoShielded.shield},
            {LevelKey::b1, "bomb 1", bombHealth(1), 0},
            {LevelKey::b2, "bomb 2", bombHealth(2), 0},
            {LevelKey::b3, "bomb 3", bombHealth(3), 0}};
}

std::vector<int> bossLevels(int last) {
    std::vector<int> out;
    for (int l = 1; l <= last; ++l)
        if (isBossLevel(l)) out.push_back(l);
    return out;
}

}  // namespace

std::string describeLevel(int level) {
    // Keeps the table lookups below within the rows. It also catches level 0, the number
    // reportMarkdown gives a record that has no level of its own.
    if (level < 1 || level >= levels::kLevelCount) return "no row";
    std::ostringstream out;
    const Ladder ladder = ladderAt(level);
    // Empty before the first item and a comma after it, so each part can be written without
    // knowing whether another came before.
    std::string sep;
    long long points = 0;
    for (const Kind& k : ordinaryKinds()) {
        if (auto n = rowValue(level, k.key)) {
            out << sep << *n << " " << k.name << " (" << k.health;
            if (k.shield) out << "+" << k.shield << " shield";
            out << ")";
            // Widened before multiplying, so the product is not worked out in int. Five enemies of
            // 100 health and 50 shield add 750. Bosses and life area blocks are not part of this
            // sum.
            points += static_cast<long long>(*n) * (k.health + k.shield);
            sep = ", ";
        }
    }
    // A block value in the row wins over the ladder's.
    const int blockHp = rowValue(level, LevelKey::block).value_or(ladder.blockHp);
    // The comma operator puts the change of sep under the same if, so an item that is not there
    // leaves the separator alone.
    if (auto n = rowValue(level, LevelKey::L)) out << sep << *n << " launcher", sep = ", ";
    if (auto n = rowValue(level, LevelKey::D)) out << sep << *n << " life area block (" << blockHp << ")", sep = ", ";
    const char* bossNames[] = {"boss", "shielded boss", "level-two shielded boss"};
    const LevelKey bossKeys[] = {LevelKey::X1, LevelKey::X2, LevelKey::X3};
    for (int b = 0; b < 3; ++b) {
        if (auto n = rowValue(level, bossKeys[b])) {
            out << sep << *n << " " << bossNames[b] << (*n > 1 ? "es" : "");
            // b is both the place in the arrays and the argument of bossShield; the first kind has
            // no shield to print.
            if (b > 0) out << " (shield " << content::enemies::bossShield(b) << ")";
            sep = ", ";
        }
    }
    if (auto hp = rowValue(level, LevelKey::hp)) out << "; row boss hp " << *hp;
    if (auto o = rowValue(level, LevelKey::obstacle)) out << "; obstacle " << *o;
    if (points) out << "; " << points << " enemy hit points";
    out << "; spawn every " << ladder.spawnTime << " s, descent " << ladder.speed << ", " << ladder.damage
        << " life per physics step at the line";
    return out.str();
}

// Changes runs in place. Everything is worked out again from the levels, so a second call replaces
// the totals instead of adding to them. A campaign without seeds is not ok, and neither is one
// where a seed lacks a result.
void addTotals(json& runs) {
    bool ok = !runs["seeds"].empty();
    json all = {{"gameSeconds", 0.0}, {"wallSeconds", 0.0}, {"levelsWon", 0}, {"attempts", 0},    {"gameOvers", 0},
                {"revives", 0},       {"goldEarned", 0},    {"goldSpent", 0}, {"rewardVideos", 0}};
    for (json& seed : runs["seeds"]) {
        ok = ok && seed.value("result", "") == "finished";
        json t = {{"gameHours", seed.value("gameSeconds", 0.0) / 3600},
                  {"levelsWon", 0},
                  {"attempts", 0},
                  {"gameOvers", 0},
                  {"revives", 0},
                  {"goldEarned", 0},
                  {"goldSpent", 0},
                  {"rewardVideos", 0}};
        // l is const, so reading a key it lacks through [] is undefined: each level record must
        // hold a goldSpent object. The other fields go through value and count as 0 when absent.
        for (const json& l : seed["levels"]) {
            if (l.value("won", false)) t["levelsWon"] = t["levelsWon"].get<int>() + 1;
            for (const char* k : {"attempts", "gameOvers", "revives", "goldEarned", "rewardVideos"})
                t[k] = t[k].get<long long>() + l.value(k, 0LL);
            t["goldSpent"] = t["goldSpent"].get<long long>() + l["goldSpent"].value("total", 0LL);
        }
        seed["totals"] = t;
        all["gameSeconds"] = all["gameSeconds"].get<double>() + seed.value("gameSeconds", 0.0);
        all["wallSeconds"] = all["wallSeconds"].get<double>() + seed.value("wallSeconds", 0.0);
        // Adds the sums just made for this seed, not the levels again, so the overall figures
        // always agree with the rows of the seeds.
        for (const char* k :
             {"levelsWon", "attempts", "gameOvers", "revives", "goldEarned", "goldSpent", "rewardVideos"})
            all[k] = all[k].get<long long>() + t[k].get<long long>();
    }
    runs["ok"] = ok;
    runs["totals"] = all;
}

// ---- The chart ------------------------------------------------------------

std::string chartSvg(const json& runs) {
    // At least 1, since x divides by it.
    const int last = std::max(1, runs.value("lastLevel", 170));
    const double W = 1200, left = 80, right = 30, plotW = W - left - right;
    const double topY = 104, topH = 380;                 // game minutes per level, log scale
    const double goldY = topY + topH + 90, goldH = 200;  // gold over the campaign
    // The legend, under the gold: as many entries a row as fit, as many rows as it takes.
    constexpr double kLegendW = 250, kLegendRowH = 20;
    const std::size_t seedCount = runs["seeds"].size();
    // The plot is 1090 wide, so (1090 - 10) / 250 gives 4 entries a row. Nine seeds then need (9 +
    // 3) / 4 = 3 rows, and the picture grows by 20 for each row after the first.
    const std::size_t perRow = std::max<std::size_t>(1, static_cast<std::size_t>((plotW - 10) / kLegendW));
    const std::size_t legendRows = std::max<std::size_t>(1, (seedCount + perRow - 1) / perRow);
    const double legendY = goldY + goldH + 70 - 16;
    const double H = legendY + 16 + kLegendRowH * static_cast<double>(legendRows - 1);
    // From 3 s up to the decade above the slowest level, at least 10 min.
    double slowest = 0;
    for (const json& seed : runs["seeds"])
        for (const json& l : seed["levels"]) slowest = std::max(slowest, l.value("seconds", 0.0) / 60);
    // A slowest level of 45 minutes gives a top of 100, one of 8 minutes a top of 10. The inner
    // max with 1 keeps log10 away from zero when no level has a time.
    const double minMin = 0.05, maxMin = std::max(10.0, std::pow(10, std::ceil(std::log10(std::max(slowest, 1.0)))));
    const char* colours[] = {"#2b7bd9", "#e0702b", "#2f9e4f", "#a04bc8", "#c83c5a", "#6b7280"};

    // Puts a level in the middle of its slot: with 170 levels a slot is about 6.4 wide and level 1
    // sits at about 83.
    auto x = [&](double level) { return left + plotW * (level - 0.5) / last; };
    // SVG counts y downwards, so the longest time gets the smallest y. With a top of 100 minutes,
    // 1 minute lands at 104 + 380 * 2 / 3.3, about 334. The clamp keeps a time of 0 out of the
    // logarithm and puts it on the bottom edge.
    auto yMin = [&](double minutes) {
        double m = std::clamp(minutes, minMin, maxMin);
        return topY + topH * (std::log10(maxMin) - std::log10(m)) / (std::log10(maxMin) - std::log10(minMin));
    };
    // Starts at 1 so that the logarithm below is defined when no seed ever held gold.
    long long maxGold = 1;
    for (const json& seed : runs["seeds"])
        for (const json& l : seed["levels"]) maxGold = std::max(maxGold, l["entry"].value("gold", 0LL));
    // A round top for the gold axis, in quarters that read well.
    const double decade = std::pow(10, std::floor(std::log10(static_cast<double>(maxGold))));
    // Stands when no step in the list is high enough: 9500 is above 8000, so the top becomes
    // 10000. For 13000 the loop stops at 16000, and the grid lines fall on 4000, 8000 and 12000.
    double goldTop = decade * 10;
    for (double m : {1.0, 1.2, 1.6, 2.0, 2.4, 3.0, 4.0, 5.0, 6.0, 8.0})
        if (decade * m >= static_cast<double>(maxGold)) {
            goldTop = decade * m;
            break;
        }
    auto yGold = [&](double g) { return goldY + goldH * (1 - std::clamp(g / goldTop, 0.0, 1.0)); };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << " " << H << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s << "<text x=\"" << left
      << "\" y=\"32\" font-size=\"20\" font-weight=\"bold\">bladefling campaign: game minutes per level</text>\n";
    s << "<text x=\"" << left
      << "\" y=\"54\" fill=\"#555\">the bot from a fresh store; a ring marks a level that took more than one attempt "
         "(the number is the attempts), a red cross a level it did not win</text>\n";

    // Boss levels: a line through both panels and a label over the top one;
    // labels that would touch step up a row.
    double lastLabel = -1e9;
    // The far-off starting place above puts the first label in the lowest row.
    int row = 0;
    for (int b : bossLevels(last)) {
        double bx = x(b);
        // Each label is measured against the one before it, whatever row that is in. With 170
        // levels, bosses up to four levels apart come closer than 30 and step up, through three
        // rows and back to the lowest.
        row = bx - lastLabel < 30 ? (row + 1) % 3 : 0;
        lastLabel = bx;
        s << "<line x1=\"" << bx << "\" y1=\"" << topY << "\" x2=\"" << bx << "\" y2=\"" << goldY + goldH
          << "\" stroke=\"#d33\" stroke-opacity=\"0.25\" stroke-dasharray=\"3 3\"/>\n";
        s << "<text x=\"" << bx << "\" y=\"" << topY - 6 - 11 * row
          << "\" fill=\"#b22\" font-size=\"10\" text-anchor=\"middle\">B" << b << "</text>\n";
    }

    // Axes of the time panel.
    s << "<rect x=\"" << left << "\" y=\"" << topY << "\" width=\"" << plotW << "\" height=\"" << topH
      << "\" fill=\"none\" stroke=\"#333\"/>\n";
    // Multiplying by 10 again and again can leave m a little above maxMin; the extra 1% keeps the
    // top line from being lost to that.
    for (double m = 0.1; m <= maxMin * 1.01; m *= 10) {
        double yy = yMin(m);
        s << "<line x1=\"" << left << "\" y1=\"" << yy << "\" x2=\"" << left + plotW << "\" y2=\"" << yy
          << "\" stroke=\"#ccc\"/>\n";
        s << "<text x=\"" << left - 6 << "\" y=\"" << yy + 4 << "\" text-anchor=\"end\">"
          << (m < 1 ? fixed(m, 1) : fixed(m, 0)) << "</text>\n";
    }
    s << "<text transform=\"translate(" << 22 << " " << topY + topH / 2
      << ") rotate(-90)\" text-anchor=\"middle\">game minutes (log)</text>\n";
    // Keeps the numbers from running into each other: every 10th level for 170, every 5th for 40,
    // each one up to 20.
    const int tick = last > 60 ? 10 : last > 20 ? 5 : 1;
    for (int l = tick; l <= last; l += tick) {
        s << "<text x=\"" << x(l) << "\" y=\"" << topY + topH + 16 << "\" text-anchor=\"middle\">" << l << "</text>\n";
        s << "<text x=\"" << x(l) << "\" y=\"" << goldY + goldH + 16 << "\" text-anchor=\"middle\">" << l
          << "</text>\n";
    }
    s << "<text x=\"" << left + plotW / 2 << "\" y=\"" << goldY + goldH + 36
      << "\" text-anchor=\"middle\">level</text>\n";

    // Axes of the gold panel.
    s << "<text x=\"" << left << "\" y=\"" << goldY - 14
      << "\" font-size=\"15\" font-weight=\"bold\">gold held when each level starts</text>\n";
    s << "<rect x=\"" << left << "\" y=\"" << goldY << "\" width=\"" << plotW << "\" height=\"" << goldH
      << "\" fill=\"none\" stroke=\"#333\"/>\n";
    // Five lines, from the bottom edge to the top one, at quarters of goldTop.
    for (int i = 0; i <= 4; ++i) {
        double g = goldTop * i / 4;
        double yy = yGold(g);
        s << "<line x1=\"" << left << "\" y1=\"" << yy << "\" x2=\"" << left + plotW << "\" y2=\"" << yy
          << "\" stroke=\"#e3e3e3\"/>\n";
        s << "<text x=\"" << left - 6 << "\" y=\"" << yy + 4 << "\" text-anchor=\"end\">"
          << grouped(static_cast<long long>(g)) << "</text>\n";
    }

    // One line per seed in each panel, with its markers.
    std::size_t index = 0;
    for (const json& seed : runs["seeds"]) {
        // Six colours, so the seventh seed takes the first one again.
        const char* c = colours[index % 6];
        std::ostringstream time, gold;
        // Time gets points for won levels only, so its line runs straight across a level that was
        // not won. Gold gets a point for each level entered, won or not.
        for (const json& l : seed["levels"]) {
            const int level = l.value("level", 0);
            const double seconds = l.value("seconds", 0.0);
            if (l.value("won", false)) time << x(level) << "," << yMin(seconds / 60) << " ";
            gold << x(level) << "," << yGold(l["entry"].value("gold", 0.0)) << " ";
        }
        s << "<polyline fill=\"none\" stroke=\"" << c << "\" stroke-width=\"1.6\" points=\"" << time.str() << "\"/>\n";
        s << "<polyline fill=\"none\" stroke=\"" << c << "\" stroke-width=\"1.6\" points=\"" << gold.str() << "\"/>\n";
        // A second pass, because SVG paints in document order and the markers have to lie over
        // both lines.
        for (const json& l : seed["levels"]) {
            const int level = l.value("level", 0);
            const int attempts = l.value("attempts", 1);
            if (!l.value("won", false)) {
                // The cross sits at a fixed height near the top of the panel, as a level not won
                // has no point on the time line.
                double cx = x(level), cy = topY + 12;
                s << "<path d=\"M" << cx - 6 << " " << cy - 6 << " L" << cx + 6 << " " << cy + 6 << " M" << cx - 6
                  << " " << cy + 6 << " L" << cx + 6 << " " << cy - 6 << "\" stroke=\"#d00\" stroke-width=\"2.5\"/>\n";
                continue;
            }
            if (attempts > 1) {
                double cx = x(level), cy = yMin(l.value("seconds", 0.0) / 60);
                // The radius grows with the logarithm of the attempts: 4.5 for two, 6 for four, 9
                // for sixteen, and no more after that.
                s << "<circle cx=\"" << cx << "\" cy=\"" << cy << "\" r=\""
                  << 3 + std::min(6.0, 1.5 * std::log2(attempts)) << "\" fill=\"none\" stroke=\"" << c
                  << "\" stroke-width=\"1.5\"/>\n";
                s << "<text x=\"" << cx + 6 << "\" y=\"" << cy - 6 << "\" fill=\"" << c << "\" font-size=\"10\">"
                  << attempts << "</text>\n";
            }
        }
        // Legend.
        const double lx = left + 10 + kLegendW * static_cast<double>(index % perRow);
        // Rows fill from the left: with 4 a row, the entry at index 5 is the second one in the
        // second row.
        const double ly = legendY + kLegendRowH * static_cast<double>(index / perRow);
        s << "<line x1=\"" << lx << "\" y1=\"" << ly - 4 << "\" x2=\"" << lx + 24 << "\" y2=\"" << ly - 4
          << "\" stroke=\"" << c << "\" stroke-width=\"3\"/>\n";
        s << "<text x=\"" << lx + 30 << "\" y=\"" << ly << "\">seed " << seed.value("seed", 0) << ": "
          << seed.value("result", std::string("?")) << ", " << fixed(seed.value("gameSeconds", 0.0) / 3600, 2)
          << " game h</text>\n";
        ++index;
    }
    s << "</svg>\n";
    return s.str();
}

// ---- The written report ---------------------------------------------------

std::string reportMarkdown(const json& runs) {
    std::ostringstream md;
    const int last = runs.value("lastLevel", 170);
    const auto& seeds = runs["seeds"];
    md << "# Campaign report\n\n";
    md << "The bot played levels 1 to " << last << " from a fresh store, " << seeds.size()
       << (seeds.size() == 1 ? " seed" : " seeds") << ". Result: **"
       << (runs.value("ok", false) ? "every seed finished" : "NOT every seed finished") << "**.\n\n";

    md << "| seed | result | levels won | game hours | wall seconds | attempts | game overs | revives | reward videos "
          "| gold earned | gold spent | blade damage at the end |\n";
    md << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const json& seed : seeds) {
        const json& t = seed["totals"];
        md << "| " << seed.value("seed", 0) << " | " << seed.value("result", std::string("?")) << " | "
           << t.value("levelsWon", 0) << " | " << fixed(seed.value("gameSeconds", 0.0) / 3600, 2) << " | "
           << fixed(seed.value("wallSeconds", 0.0), 0) << " | " << t.value("attempts", 0) << " | "
           << t.value("gameOvers", 0) << " | " << t.value("revives", 0) << " | " << t.value("rewardVideos", 0) << " | "
           << grouped(t.value("goldEarned", 0LL)) << " | " << grouped(t.value("goldSpent", 0LL))
           << " | "
           // The stored upgrade level, as campaign.json, the shop and the game's log give it.
           << seed["final"].value("bladeDamage", 0) << " |\n";
    }
    md << "\n";
    for (const json& seed : seeds) {
        const std::string reason = seed.value("reason", std::string());
        // Seeds without a reason get no line here.
        if (!reason.empty())
            md << "- Seed " << seed.value("seed", 0) << ": **" << seed.value("result", std::string())
               << "**: " << reason << "\n";
    }

    // The hardest levels: the most game time over the seeds, unwon levels first.
    struct Hard {
        int level;
        double seconds = 0;
        int attempts = 0, gameOvers = 0, revives = 0, seen = 0, unwon = 0;
        // The minimum starts far above any blade value expected, so the first record replaces it;
        // bossHp stays 0 when no seed reports one.
        int bladeMin = 1 << 30, bladeMax = 0, bossHp = 0;
    };
    std::map<int, Hard> byLevel;
    for (const json& seed : seeds) {
        for (const json& l : seed["levels"]) {
            // The first record of a level makes its entry, and later seeds add to it. The map also
            // keeps the levels in rising order.
            Hard& h = byLevel[l.value("level", 0)];
            h.level = l.value("level", 0);
            h.seen++;
            h.seconds += l.value("seconds", 0.0);
            h.attempts += l.value("attempts", 0);
            h.gameOvers += l.value("gameOvers", 0);
            h.revives += l.value("revives", 0);
            if (!l.value("won", false)) h.unwon++;
            // The report shows B, the points a hit takes, which is one more than the stored
            // upgrade: a stored 0 gives B = 1.
            const int b = l["entry"].value("bladeDamage", 0) + 1;
            h.bladeMin = std::min(h.bladeMin, b);
            h.bladeMax = std::max(h.bladeMax, b);
            // The seeds may report different values; the highest is kept.
            h.bossHp = std::max(h.bossHp, l.value("bossHp", 0));
        }
    }
    std::vector<Hard> hard;
    for (auto& [level, h] : byLevel) hard.push_back(h);
    // The number of seeds that did not win decides first, then the mean time. The mean keeps a
    // level that few seeds reached from being pushed down: 600 s by one seed ranks above 900 s
    // shared by two, which is 450 each.
    std::sort(hard.begin(), hard.end(), [](const Hard& a, const Hard& b) {
        if (a.unwon != b.unwon) return a.unwon > b.unwon;
        return a.seconds / std::max(1, a.seen) > b.seconds / std::max(1, b.seen);
    });
    if (hard.size() > 10) hard.resize(10);

    md << "\n## The hardest ten levels\n\n";
    md << "Ranked by the game time the bot needed, averaged over the seeds; a level some seed did not win comes first. "
          "B is the points one blade hit takes when the level started: the blade damage + 1.\n\n";
    md << "| level | mean time | attempts | game overs | revives | B | what it holds |\n";
    md << "|---|---|---|---|---|---|---|\n";
    for (const Hard& h : hard) {
        const int n = std::max(1, h.seen);
        md << "| " << h.level << (h.unwon ? " (not won)" : "") << " | " << minutesText(h.seconds / n) << " | "
           << h.attempts << " | " << h.gameOvers << " | " << h.revives << " | "
           << (h.bladeMin == h.bladeMax ? std::to_string(h.bladeMin)
                                        : std::to_string(h.bladeMin) + "-" + std::to_string(h.bladeMax))
           << " | " << describeLevel(h.level);
        if (h.bossHp) md << "; the boss came with " << h.bossHp << " hp";
        md << " |\n";
    }
    md << "\nWhy they are hard:\n\n";
    // Goes through the same levels in the same order as the table, so the two can be read side by
    // side.
    for (const Hard& h : hard) {
        md << "- **Level " << h.level << "**: ";
        const Ladder ladder = ladderAt(h.level);
        const double seconds = h.seconds / std::max(1, h.seen);
        if (isBossLevel(h.level)) {
            // Without a reported value this falls back on 10000, the figure the sentence below
            // gives for a boss made just after the scene starts.
            const int hp = h.bossHp ? h.bossHp : 10000;
            // The strongest kind in the row decides, so X3 is asked for before X2.
            const int shield = rowValue(h.level, LevelKey::X3)   ? content::enemies::bossShield(2)
                               : rowValue(h.level, LevelKey::X2) ? content::enemies::bossShield(1)
                                                                 : 0;
            // The weakest blade of the seeds, so the steps are those of the seed that had it
            // hardest.
            const int b = std::max(1, h.bladeMin);
            // Division rounded up, as a last partial hit still costs a step: 10000 hp and a 500
            // shield at B = 8 give 1313 steps, not 1312. At 50 steps a second that is about 26 s
            // of contact, or 25% of a level that took 105 s.
            const int steps = (hp + shield + b - 1) / b;
            // The number of bosses changes only the wording. The steps stay those of one boss,
            // since the blade wears a stack down all at once.
            int bosses = 0;
            for (LevelKey k : {LevelKey::X1, LevelKey::X2, LevelKey::X3}) bosses += rowValue(h.level, k).value_or(0);
            // Bosses stop where the first stopped, one over the other: the blade wears them down together.
            md << (bosses > 1
                       ? "each of the " + std::to_string(bosses) + " bosses, stacked where they stop, comes with "
                       : std::string("the boss comes with "))
               << hp << " hp";
            // Said only when the row has its own hp and it differs from the one used above.
            if (auto row = rowValue(h.level, LevelKey::hp); row && *row != hp)
                md << " (a boss made just after the scene starts gets 10000, whatever the row says; the row's " << *row
                   << " applies when the level is played on from the one before)";
            if (shield) md << " behind a " << shield << "-point shield";
            md << " and takes B = " << b << " for every physics step the blade spends inside it: " << steps
               << " steps, " << fixed(steps / 50.0, 0) << " s of contact, which the shots gave in " << fixed(seconds, 0)
               << " s (the blade inside " << fixed(100 * steps / 50.0 / std::max(1.0, seconds), 0)
               << "% of the time; a shot is ready every 6.5 s)";
        } else {
            const levels::LevelRow& row = levels::levelRow(h.level);
            // The kinds are released side by side, so the one with the most enemies sets the
            // length: 12 of one and 20 of another at 2 s each take 40 s, not 64. Block and
            // obstacle entries are left out, as they do not count enemies.
            int longest = 0;
            for (const levels::LevelEntry& e : row.entries)
                if (e.key != LevelKey::block && e.key != LevelKey::obstacle) longest = std::max(longest, e.value);
            md << row.count << " enemies, one of each kind every " << ladder.spawnTime << " s ("
               << fixed(longest * ladder.spawnTime, 0) << " s of releases), coming down at " << ladder.speed
               << " of the way a second; each one at the line takes " << ladder.damage << " life per physics step ("
               << fixed(ladder.damage * 50, 1) << " a second) while the hero has a shot every 6.5 s";
        }
        // From here on the remarks apply to boss levels and ordinary ones alike.
        if (rowValue(h.level, LevelKey::D))
            md << "; the life area block heals what stands in it and must be cut down too";
        if (rowValue(h.level, LevelKey::S) || rowValue(h.level, LevelKey::T)) md << "; shielded enemies need two hits";
        if (h.gameOvers)
            md << "; " << h.gameOvers << (h.gameOvers == 1 ? " game over" : " game overs") << " over the seeds";
        md << ".\n";
    }

    // run has put its own elapsed time in place of the summed wallSeconds, so this is how long the
    // whole campaign took, while the game time is a sum over the seeds.
    const json& t = runs["totals"];
    md << "\n## Totals\n\n";
    md << "- Game time, all seeds: " << fixed(t.value("gameSeconds", 0.0) / 3600, 2) << " hours; wall time "
       << fixed(t.value("wallSeconds", 0.0), 0) << " seconds (seeds run side by side).\n";
    md << "- Levels won: " << t.value("levelsWon", 0) << "; attempts: " << t.value("attempts", 0)
       << "; game overs: " << t.value("gameOvers", 0) << "; revives: " << t.value("revives", 0)
       << "; reward videos: " << t.value("rewardVideos", 0) << ".\n";
    md << "- Gold earned: " << grouped(t.value("goldEarned", 0LL)) << "; spent: " << grouped(t.value("goldSpent", 0LL))
       << ".\n";
    return md.str();
}

}  // namespace campaign
