#include <engine/store.hpp>

#include <algorithm>

namespace engine {

std::size_t KeyValueStore::slotOf(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    return static_cast<std::size_t>(it - entries_.begin());
}

const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
    std::size_t i = slotOf(key);
    return i < entries_.size() && entries_[i].key == key ? &entries_[i].value : nullptr;
}

void KeyValueStore::put(std::string_view key, Value value) {
    std::size_t i = slotOf(key);
    if (i < entries_.size() && entries_[i].key == key)
        entries_[i].value = std::move(value);
    else
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), Entry{std::string(key), std::move(value)});
    persist(key, &entries_[i].value);
}

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    const Value* v = find(key);
    return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : fallback;
}
float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}
std::string KeyValueStore::getText(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}
bool KeyValueStore::has(std::string_view key) const { return find(key) != nullptr; }

void KeyValueStore::setInt(std::string_view key, std::int32_t value) { put(key, value); }
void KeyValueStore::setFloat(std::string_view key, float value) { put(key, value); }
void KeyValueStore::setText(std::string_view key, std::string_view value) { put(key, std::string(value)); }

void KeyValueStore::remove(std::string_view key) {
    std::size_t i = slotOf(key);
    if (i == entries_.size() || entries_[i].key != key) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    persist(key, nullptr);
}

void KeyValueStore::removeAll() {
    if (entries_.empty()) return;
    entries_.clear();
    persistClear();
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    std::vector<std::pair<std::string, Value>> out;
    for (auto& e : entries_) out.emplace_back(e.key, e.value);
    return out;
}

namespace {
class MemoryStore final : public KeyValueStore {
protected:
    void persist(std::string_view, const Value*) override {}
    void persistClear() override {}
};
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() { return std::make_unique<MemoryStore>(); }

}  // namespace engine
