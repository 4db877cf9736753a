#include "core/store_state.hpp"

#include <engine/store.hpp>

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

using detail::StoreChange;
using detail::StoreState;

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(&store) { ++store.state_->depth; }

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
    assert(s->state_->depth > 0 && "a transaction ended twice");
    if (--s->state_->depth == 0) s->state_->flush();
}

KeyValueStore::KeyValueStore(std::unique_ptr<StoreState> state) : state_(std::move(state)) {}

KeyValueStore::~KeyValueStore() {
    if (state_->backend) state_->backend->closing();
    assert(state_->depth == 0 && "a store went while a transaction on it was open");
}

std::size_t StoreState::slotOf(std::string_view key) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const detail::StoreEntry& e, std::string_view k) { return e.key < k; });
    return static_cast<std::size_t>(it - entries.begin());
}

const KeyValueStore::Value* StoreState::find(std::string_view key) const {
    std::size_t i = slotOf(key);
    return i < entries.size() && entries[i].key == key ? &entries[i].value : nullptr;
}

void StoreState::put(std::string_view key, KeyValueStore::Value value) {
    std::size_t i = slotOf(key);
    if (i < entries.size() && entries[i].key == key)
        entries[i].value = std::move(value);
    else
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i),
                       detail::StoreEntry{std::string(key), std::move(value)});
    record(StoreChange{std::string(key), entries[i].value});
}

void StoreState::record(StoreChange change) {
    if (change.all) {
        unsaved.clear();
    } else {
        // Only the last change of a key matters once they go down together.
        std::erase_if(unsaved, [&](const StoreChange& c) { return !c.all && c.key == change.key; });
    }
    unsaved.push_back(std::move(change));
    if (depth == 0) flush();
}

void StoreState::flush() {
    if (unsaved.empty()) return;
    if (backend->commit(unsaved) == detail::Committed::NotNow) return;
    unsaved.clear();
    if (afterCommit) afterCommit();
}

void KeyValueStore::retryUnsaved() {
    if (state_->depth == 0) state_->flush();
}

std::size_t KeyValueStore::unsavedChanges() const { return state_->unsaved.size(); }

void KeyValueStore::afterEachCommit(std::function<void()> hook) { state_->afterCommit = std::move(hook); }

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    const Value* v = state_->find(key);
    return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : fallback;
}
float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = state_->find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}
std::string KeyValueStore::getText(std::string_view key, std::string_view fallback) const {
    const Value* v = state_->find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}
bool KeyValueStore::has(std::string_view key) const { return state_->find(key) != nullptr; }

void KeyValueStore::setInt(std::string_view key, std::int32_t value) { state_->put(key, value); }
void KeyValueStore::setFloat(std::string_view key, float value) { state_->put(key, value); }
void KeyValueStore::setText(std::string_view key, std::string_view value) { state_->put(key, std::string(value)); }

void KeyValueStore::remove(std::string_view key) {
    auto& entries = state_->entries;
    std::size_t i = state_->slotOf(key);
    if (i == entries.size() || entries[i].key != key) return;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    state_->record(StoreChange{std::string(key), std::nullopt});
}

void KeyValueStore::removeAll() {
    if (state_->entries.empty()) return;
    state_->entries.clear();
    state_->record(StoreChange{{}, std::nullopt, true});
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    std::vector<std::pair<std::string, Value>> out;
    for (auto& e : state_->entries) out.emplace_back(e.key, e.value);
    return out;
}

namespace {
class MemoryStore final : public detail::StoreBackend {
public:
    detail::Committed commit(const std::vector<StoreChange>&) override { return detail::Committed::Yes; }
};
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
    auto state = std::make_unique<StoreState>();
    state->backend = std::make_unique<MemoryStore>();
    return StoreState::wrap(std::move(state));
}

}  // namespace engine
