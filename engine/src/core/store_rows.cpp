#include "core/store_rows.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::rows {

std::optional<KeyValueStore::Value> decodeValue(const Cell& kind, const Cell& ivalue, const Cell& fvalue,
                                                const Cell& tvalue, bool& clamped) {
    clamped = false;
    if (kind.type != Cell::Integer) return std::nullopt;
    switch (kind.integer) {
        case kInteger: {
            if (ivalue.type != Cell::Integer) return std::nullopt;
            constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
            clamped = ivalue.integer < lo || ivalue.integer > hi;
            return static_cast<std::int32_t>(std::clamp(ivalue.integer, lo, hi));
        }
        case kFloat: {
            // A REAL column holds whole numbers written into it as REAL too; an
            // INTEGER here came from elsewhere but is still a number.
            double d;
            if (fvalue.type == Cell::Real)
                d = fvalue.real;
            else if (fvalue.type == Cell::Integer)
                d = static_cast<double>(fvalue.integer);
            else
                return std::nullopt;
            if (std::isnan(d)) return std::nullopt;
            constexpr double most = std::numeric_limits<float>::max();
            clamped = d < -most || d > most;
            return static_cast<float>(std::clamp(d, -most, most));
        }
        case kText:
            if (tvalue.type != Cell::Text) return std::nullopt;
            return std::string(tvalue.bytes);
        default: return std::nullopt;
    }
}

void Loader::add(const Cell& key, const Cell& kind, const Cell& ivalue, const Cell& fvalue, const Cell& tvalue) {
    // Keys are text without NUL bytes: a key cut at a NUL would stand in for
    // another, and a key of another type would sort apart from the rest.
    if (key.type != Cell::Text || key.bytes.find('\0') != std::string_view::npos) {
        ++skipped_;
        return;
    }
    bool clamped = false;
    std::optional<KeyValueStore::Value> value = decodeValue(kind, ivalue, fvalue, tvalue, clamped);
    if (!value) {
        ++skipped_;
        return;
    }
    if (clamped) ++clamped_;
    rows_.emplace_back(std::string(key.bytes), std::move(*value));
}

std::vector<std::pair<std::string, KeyValueStore::Value>> Loader::finish() {
    // The table's key is unique, but the copy in memory must be sorted and
    // unique whatever the file says.
    std::stable_sort(rows_.begin(), rows_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    auto last = std::unique(rows_.begin(), rows_.end(), [](auto& a, auto& b) { return a.first == b.first; });
    skipped_ += static_cast<std::size_t>(rows_.end() - last);
    rows_.erase(last, rows_.end());
    return std::move(rows_);
}

}  // namespace engine::rows
