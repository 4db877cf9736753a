// For the game and content.
// Dates and times in universal time, and the fixed HTTP date form
// ("Tue, 15 Nov 1994 08:12:31 GMT") that the network clock answers with.
// The daily chest parses the stored and the current network time with
// parseHttpDate and counts the hour, minute and second parts of their
// difference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A span of whole seconds, negative when it runs backwards. Its parts are the
// components of a signed duration: whole days are taken out first, and every
// part carries the span's sign (-1 h 30 min is hours -1, minutes -30).
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t totalSeconds) : total_(totalSeconds) {}

    constexpr std::int64_t totalSeconds() const { return total_; }
    constexpr int hours() const { return static_cast<int>(total_ / 3600 % 24); }
    constexpr int minutes() const { return static_cast<int>(total_ / 60 % 60); }
    constexpr int seconds() const { return static_cast<int>(total_ % 60); }

    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;

private:
    std::int64_t total_ = 0;
};

// A moment in universal time, to the second.
class DateTime {
public:
    constexpr DateTime() = default;

    // A real calendar date and time of day (years 1 to 9999); nothing otherwise.
    static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);

    constexpr std::int64_t unixSeconds() const { return seconds_; }
    int year() const;
    int month() const;  // 1 to 12
    int day() const;    // 1 to 31
    int hour() const { return static_cast<int>(secondOfDay() / 3600); }
    int minute() const { return static_cast<int>(secondOfDay() / 60 % 60); }
    int second() const { return static_cast<int>(secondOfDay() % 60); }
    int weekday() const;  // 0 Sunday to 6 Saturday

    friend constexpr TimeSpan operator-(DateTime later, DateTime earlier) {
        return TimeSpan(later.seconds_ - earlier.seconds_);
    }
    friend constexpr DateTime operator+(DateTime at, TimeSpan span) {
        return DateTime(at.seconds_ + span.totalSeconds());
    }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t seconds) : seconds_(seconds) {}
    std::int64_t secondOfDay() const;
    std::int64_t seconds_ = 0;
};

// Exactly "ddd, dd MMM yyyy HH:mm:ss GMT": English day and month abbreviations
// (case as written), single spaces, two-digit day, four-digit year, a day name
// that matches the date, a real calendar date. Anything else gives nothing.
std::optional<DateTime> parseHttpDate(std::string_view text);
// The same form, for storing and for logs.
std::string formatHttpDate(DateTime at);

}  // namespace engine
