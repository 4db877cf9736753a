// Turning the store's table rows back into values. The file may hold rows the
// game never wrote (another tool, a damaged disk, an older build): they must
// not hide or change the game's own keys. A row is taken only when it has the
// exact shape the store writes; any other row is skipped and counted. A number
// beyond the game's 32-bit values reads as the nearest one they hold.
// Used by the SQLite store's load and by the row-decoding fuzz target.
#pragma once

#include <engine/store.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::rows {

// The store's "kind" column.
constexpr int kInteger = 0;
constexpr int kFloat = 1;
constexpr int kText = 2;

// One column of a row as SQLite holds it; text bytes stay valid until the next row.
struct Cell {
    enum Type { Null, Integer, Real, Text, Blob } type = Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};

// What a row's value cells read as; nothing when the row is not the store's.
// `clamped` is set when a number had to be brought into range.
std::optional<KeyValueStore::Value> decodeValue(const Cell& kind, const Cell& ivalue, const Cell& fvalue,
                                                const Cell& tvalue, bool& clamped);

class Loader {
public:
    void add(const Cell& key, const Cell& kind, const Cell& ivalue, const Cell& fvalue, const Cell& tvalue);
    // The rows taken, sorted by key, each key once.
    std::vector<std::pair<std::string, KeyValueStore::Value>> finish();
    std::size_t skipped() const { return skipped_; }
    std::size_t clamped() const { return clamped_; }

private:
    std::vector<std::pair<std::string, KeyValueStore::Value>> rows_;
    std::size_t skipped_ = 0;
    std::size_t clamped_ = 0;
};

}  // namespace engine::rows
