/*
 * Converts between calendar dates, seconds since 1970-01-01 00:00 and the 29-character HTTP date
 * text. The date getters split the day off seconds_ with floorDiv and turn it into a date with
 * civilFromDays, the inverse of daysFromCivil. Text that is malformed or names an impossible date
 * comes back as nullopt.
 */
#include <engine/dates.hpp>

#include <array>
#include <cstdio>

namespace engine {

namespace {

// The index is the number weekday() returns. The views cover whole literals, so data() ends in a
// zero byte, which the %s in formatHttpDate needs.
constexpr std::array<std::string_view, 7> kDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(int y, int m, int d) {
    // January and February count towards the year before, which puts the leap day at the very end
    // of a year.
    y -= m <= 2;
    // Subtracting 399 makes the truncating division round down: year -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969, era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year, month, day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. The last term matters on an era's final day: 146096
    // - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// -1 / 86400 truncates to 0; the correction makes it -1, so the last second of 1969 falls on the
// day before the epoch.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly `count` decimal digits at `pos`.
bool digits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
    // Positions are not checked here: parseHttpDate tests the text's length first.
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    // The month is already known to be 1 to 12, which daysInMonth needs for its index.
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return DateTime(daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
}

std::int64_t DateTime::secondOfDay() const { return seconds_ - floorDiv(seconds_, 86400) * 86400; }
int DateTime::year() const { return civilFromDays(floorDiv(seconds_, 86400)).year; }
int DateTime::month() const { return civilFromDays(floorDiv(seconds_, 86400)).month; }
int DateTime::day() const { return civilFromDays(floorDiv(seconds_, 86400)).day; }
int DateTime::weekday() const {
    // 1970-01-01 was a Thursday.
    std::int64_t w = (floorDiv(seconds_, 86400) + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

std::optional<DateTime> parseHttpDate(std::string_view text) {
    // "Tue, 15 Nov 1994 08:12:31 GMT"
    //  0    5  8   12   17 20 23 26
    if (text.size() != 29) return std::nullopt;
    if (text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' ||
        text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    int weekday = indexOf(kDayNames, text.substr(0, 3));
    // An unknown name gives -1, so month becomes 0 and is refused below.
    int month = indexOf(kMonthNames, text.substr(8, 3)) + 1;
    int day, year, hour, minute, second;
    if (weekday < 0 || month < 1) return std::nullopt;
    if (!digits(text, 5, 2, day) || !digits(text, 12, 4, year) || !digits(text, 17, 2, hour) ||
        !digits(text, 20, 2, minute) || !digits(text, 23, 2, second))
        return std::nullopt;
    auto at = DateTime::fromParts(year, month, day, hour, minute, second);
    // The day name must fit the date: 15 Nov 1994 was a Tuesday, so "Wed" there is refused.
    if (!at || at->weekday() != weekday) return std::nullopt;
    return at;
}

std::string formatHttpDate(DateTime at) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDayNames[at.weekday()].data(),
                  at.day(), kMonthNames[at.month() - 1].data(), at.year(), at.hour(), at.minute(), at.second());
    return buffer;
}

}  // namespace engine
