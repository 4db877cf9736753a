/*
 * Turns a store's contents into a JSON backup and back, and manages the dated backup files in a
 * folder. Exporting serialises the entries, writes them to a partial file and renames it into
 * place. Reading checks the size and then each entry before it returns anything, and does not
 * touch a store; restore() is the separate step that replaces the contents. Functions that can
 * fail return an empty result and put the reason in `why`.
 */
#include <engine/store_backup.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <system_error>

namespace engine::backup {

namespace {

using Json = nlohmann::json;

// Written into each backup and compared on reading, so changing it makes existing backups
// unreadable.
constexpr const char* kGame = "bladefling";
// read() accepts exactly this number; raising it turns away files written with the old one unless
// read() learns both.
constexpr int kFormat = 1;
// Far more than any progress: a file past it is not one of ours.
constexpr std::uintmax_t kMostBytes = 1 << 20;

// The shortest valid name is 24 characters: 9 for the prefix, 10 for the day and 5 for the
// extension. list() relies on this length when it cuts the day out by position.
bool isBackupName(const std::string& name) {
    return name.starts_with("progress-") && name.ends_with(".json") && name.size() >= 24;
}

}  // namespace

std::string write(const KeyValueStore& store) {
    Json keys = Json::array();
    for (auto& [key, value] : store.entries()) {
        // The type is stored beside the value because JSON has one number syntax, which would not
        // say whether a 3 was an int or a float.
        Json entry{{"key", key}};
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            entry["type"] = "float";
            entry["value"] = *f;
        } else {
            entry["type"] = "text";
            entry["value"] = std::get<std::string>(value);
        }
        keys.push_back(std::move(entry));
    }
    // Texts that are not UTF-8 go in with replacement characters rather than stopping the export.
    return Json{{"game", kGame}, {"format", kFormat}, {"keys", std::move(keys)}}.dump(1, '\t', false,
                                                                                      Json::error_handler_t::replace) +
           "\n";
}

// All or nothing: the first bad entry rejects the whole text, so a caller never gets part of a
// backup.
std::optional<Entries> read(std::string_view text, std::string& why) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return why = "not JSON", std::nullopt;
    // A missing field reads as null, which differs from the expected value and is refused like a
    // wrong one. The object test must come first, since value() throws on other types.
    if (!doc.is_object() || doc.value("game", Json()) != kGame) return why = "not a backup of this game", std::nullopt;
    if (doc.value("format", Json()) != kFormat) return why = "a backup format this game does not read", std::nullopt;
    const Json* keys = doc.contains("keys") ? &doc["keys"] : nullptr;
    if (!keys || !keys->is_array()) return why = "no keys", std::nullopt;
    Entries out;
    std::set<std::string> seen;
    for (const Json& e : *keys) {
        if (!e.is_object() || e.size() != 3 || !e.contains("key") || !e.contains("type") || !e.contains("value") ||
            !e["key"].is_string() || !e["type"].is_string())
            return why = "an entry that is not a key, a type and a value", std::nullopt;
        const std::string key = e["key"];
        const std::string type = e["type"];
        const Json& v = e["value"];
        // insert() reports whether the key was new, so one call both remembers it and finds a
        // repeat.
        if (key.find('\0') != std::string::npos || !seen.insert(key).second)
            return why = "a key given twice or holding a NUL: " + key, std::nullopt;
        if (type == "int" && v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            // Unsigned values are tested in their own type, because a huge one can wrap when read
            // as signed: 18446744073709551615 would become -1 and pass the range test below.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t{INT32_MAX})
                return why = "a number beyond the game's range: " + key, std::nullopt;
            if (n < INT32_MIN || n > INT32_MAX) return why = "a number beyond the game's range: " + key, std::nullopt;
            out.emplace_back(key, static_cast<std::int32_t>(n));
        } else if (type == "float" && v.is_number()) {
            // Checked as a double before narrowing: 1e39 is finite here but beyond what a float
            // holds. Whole numbers are accepted too.
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
                return why = "a number beyond the game's range: " + key, std::nullopt;
            out.emplace_back(key, static_cast<float>(d));
        } else if (type == "text" && v.is_string()) {
            out.emplace_back(key, v.get<std::string>());
        } else {
            return why = "a value that is not of its type: " + key, std::nullopt;
        }
    }
    return out;
}

void restore(KeyValueStore& store, const Entries& entries) {
    // While this transaction is open the removal and the new values are only queued, so they go to
    // the backend together and the old progress is not lost to a half-finished restore.
    auto step = store.transaction();
    store.removeAll();
    for (auto& [key, value] : entries) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            store.setInt(key, *i);
        else if (auto* f = std::get_if<float>(&value))
            store.setFloat(key, *f);
        else
            store.setText(key, std::get<std::string>(value));
    }
}

std::string exportTo(const KeyValueStore& store, const std::string& folder, std::string& why) {
    namespace fs = std::filesystem;
    // A store in memory has no folder, so there is nowhere to export to.
    if (folder.empty()) return why = "progress is not kept in a folder", std::string();
    std::error_code ec;
    // A failure here is not checked; it shows when the partial file cannot be opened.
    fs::create_directories(folder, ec);
    std::time_t now = std::time(nullptr);
    std::tm day{};
    // The day is taken in UTC, so near midnight it can differ from the local date.
    gmtime_r(&now, &day);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    const std::string base = (fs::path(folder) / ("progress-" + std::string(stamp))).string();
    std::string path = base + ".json";
    // The first backup of a day has no number and the next ones count from 2:
    // progress-2024-03-05.json, then progress-2024-03-05-2.json.
    for (int n = 2; fs::exists(path, ec); ++n) path = base + "-" + std::to_string(n) + ".json";
    // Written beside and renamed, so a backup is never seen half written.
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << write(store);
        // Flushing brings out errors still hidden in the buffer before the stream is tested; the
        // enclosing block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            fs::remove(partial, ec);
            return why = "cannot write " + path, std::string();
        }
    }
    fs::rename(partial, path, ec);
    if (ec) {
        fs::remove(partial, ec);
        return why = "cannot write " + path, std::string();
    }
    return path;
}

// Returns full paths, newest first. A folder that cannot be opened gives an empty list, and
// partial files are left out by their ending.
std::vector<std::string> list(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    if (folder.empty()) return out;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && isBackupName(it->path().filename().string())) out.push_back(it->path().string());
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        // By day, then by the number a second backup of the day carries.
        auto key = [](const std::string& p) {
            std::string name = std::filesystem::path(p).filename().string();
            std::string day = name.substr(9, 10);
            int n = 1;
            // The number starts at index 20, after the prefix, the day and a dash; atoi stops at
            // the dot. Compared as a number, 10 ranks above 2, which it would not as text.
            if (name.size() > 24) n = std::atoi(name.c_str() + 20);
            return std::pair(day, n);
        };
        return key(a) > key(b);
    });
    return out;
}

std::optional<Entries> readFile(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return why = "cannot read " + path, std::nullopt;
    // Tested before loading, so an oversized file is never read into memory.
    if (size > kMostBytes) return why = "too large to be a backup", std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened has its fail bit set without end-of-file and is caught here;
    // an empty one passes and is refused by read() as not JSON.
    if (!in && !in.eof()) return why = "cannot read " + path, std::nullopt;
    return read(text.str(), why);
}

}  // namespace engine::backup
