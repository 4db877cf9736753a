#include <engine/store.hpp>

#include <algorithm>

namespace engine {

const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    return it != entries_.end() && it->key == key ? &it->value : nullptr;
}

void KeyValueStore::put(std::string_view key, Value value) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it != entries_.end() && it->key == key)
        it->value = std::move(value);
    else
        it = entries_.insert(it, Entry{std::string(key), std::move(value)});
    persist(key, &it->value);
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
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it == entries_.end() || it->key != key) return;
    entries_.erase(it);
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
