#include <engine/store.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

namespace engine {

namespace {
// How often a waiting store tries the disk again on its own.
constexpr std::int64_t kRetryEveryMs = 3000;
}  // namespace

const char* storeStateName(StoreState state) {
    switch (state) {
        case StoreState::Saved: return "saved";
        case StoreState::Memory: return "memory";
        case StoreState::Elsewhere: return "elsewhere";
        case StoreState::Failing: return "failing";
    }
    return "memory";
}

void KeyValueStore::setState(StoreState state, std::string error, bool wantsFile) {
    if (platformSpoke_) return;
    state_ = state;
    error_ = std::move(error);
    wantsFile_ = wantsFile;
}

void KeyValueStore::setPlatformState(StoreState state, std::string error) {
    platformSpoke_ = true;
    state_ = state;
    error_ = std::move(error);
    wantsFile_ = true;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(&store) { ++store.depth_; }

KeyValueStore::Transaction::Transaction(Transaction&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

KeyValueStore::Transaction& KeyValueStore::Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        commit();
        store_ = std::exchange(other.store_, nullptr);
    }
    return *this;
}

void KeyValueStore::Transaction::commit() {
    KeyValueStore* s = std::exchange(store_, nullptr);
    if (!s) return;
    assert(s->depth_ > 0 && "a transaction ended twice");
    if (--s->depth_ == 0) s->flush();
}

KeyValueStore::~KeyValueStore() { assert(depth_ == 0 && "a store went while a transaction on it was open"); }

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
    record(Change{std::string(key), entries_[i].value});
}

void KeyValueStore::record(Change change) {
    if (change.all) {
        unsaved_.clear();
    } else {
        // Only the last change of a key matters once they go down together.
        std::erase_if(unsaved_, [&](const Change& c) { return !c.all && c.key == change.key; });
    }
    unsaved_.push_back(std::move(change));
    if (depth_ == 0) flush();
}

void KeyValueStore::flush() {
    if (unsaved_.empty()) return;
    if (commit(unsaved_) == Committed::NotNow) return;
    unsaved_.clear();
    if (afterCommit_) afterCommit_();
}

void KeyValueStore::retryUnsaved() {
    if (depth_ != 0) return;
    flush();
    if (behind()) catchUp();
}

void KeyValueStore::retryWhenDue() {
    if (depth_ != 0 || (unsaved_.empty() && !behind())) return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (now < nextTryMs_) return;
    nextTryMs_ = now + kRetryEveryMs;
    retryUnsaved();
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
    record(Change{std::string(key), std::nullopt});
}

void KeyValueStore::removeAll() {
    if (entries_.empty()) return;
    entries_.clear();
    record(Change{{}, std::nullopt, true});
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    std::vector<std::pair<std::string, Value>> out;
    for (auto& e : entries_) out.emplace_back(e.key, e.value);
    return out;
}

namespace {
class MemoryStore final : public KeyValueStore {
protected:
    Committed commit(const std::vector<Change>&) override { return Committed::Yes; }
};
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() { return std::make_unique<MemoryStore>(); }

}  // namespace engine
