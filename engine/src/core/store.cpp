/*
 * Keeps typed values in memory, sorted by key, and hands their changes to a backend that makes
 * them durable. A setter updates the entries at once and records a change; with no transaction
 * open the change is flushed straight away, otherwise it waits until the outermost transaction
 * ends. Changes the backend cannot take stay queued for a later flush or for the retry calls.
 * Reads see the entries, so they already include values not yet committed.
 */
#include "core/store_data.hpp"

#include <engine/store.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

namespace engine {

using detail::StoreChange;
using detail::StoreData;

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
    // Reached only by a value outside the enumerators.
    return "memory";
}

void StoreData::setState(StoreState to, std::string why, bool fileWanted) {
    // Once the platform has reported a state, later reports from elsewhere are dropped, error text
    // and `wantsFile` included.
    if (platformSpoke) return;
    state = to;
    error = std::move(why);
    wantsFile = fileWanted;
}

void KeyValueStore::setState(StoreState state, std::string error, bool wantsFile) {
    data_->setState(state, std::move(error), wantsFile);
}

void KeyValueStore::setPlatformState(StoreState state, std::string error) {
    // The latch is lifted for this one call, so a newer word from the platform replaces its
    // earlier one, and then set again.
    data_->platformSpoke = false;
    data_->setState(state, std::move(error), true);
    data_->platformSpoke = true;
}

StoreState KeyValueStore::state() const { return data_->state; }
const std::string& KeyValueStore::lastError() const { return data_->error; }
bool KeyValueStore::wantsFile() const { return data_->wantsFile; }
std::string KeyValueStore::folder() const { return data_->backend->folder(); }

// Transactions nest by counting: each one adds to `depth`, and only the commit that brings it back
// to 0 flushes.
KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(&store) { ++store.data_->depth; }

KeyValueStore::Transaction::Transaction(Transaction&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

KeyValueStore::Transaction& KeyValueStore::Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        // The transaction held so far must end before its pointer is overwritten, or `depth` would
        // never return to 0.
        commit();
        store_ = std::exchange(other.store_, nullptr);
    }
    return *this;
}

void KeyValueStore::Transaction::commit() {
    // Clearing the pointer first makes a second commit, or one on a moved-from transaction, do
    // nothing.
    KeyValueStore* s = std::exchange(store_, nullptr);
    if (!s) return;
    assert(s->data_->depth > 0 && "a transaction ended twice");
    if (--s->data_->depth == 0) s->data_->flush();
}

KeyValueStore::KeyValueStore(std::unique_ptr<StoreData> data) : data_(std::move(data)) {}

KeyValueStore::~KeyValueStore() {
    // The backend gets its last try here, while the data and its unsaved changes still exist.
    if (data_->backend) data_->backend->closing();
    assert(data_->depth == 0 && "a store went while a transaction on it was open");
}

// Returns the first position whose key is not less than `key`, which may be the end: with keys a
// and c, b gives 1 and d gives 2. Callers must check both the bound and the key before using the
// entry.
std::size_t StoreData::slotOf(std::string_view key) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const detail::StoreEntry& e, std::string_view k) { return e.key < k; });
    return static_cast<std::size_t>(it - entries.begin());
}

const KeyValueStore::Value* StoreData::find(std::string_view key) const {
    std::size_t i = slotOf(key);
    return i < entries.size() && entries[i].key == key ? &entries[i].value : nullptr;
}

void StoreData::put(std::string_view key, KeyValueStore::Value value) {
    std::size_t i = slotOf(key);
    if (i < entries.size() && entries[i].key == key)
        entries[i].value = std::move(value);
    else
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i),
                       detail::StoreEntry{std::string(key), std::move(value)});
    // The value was moved into the entry, so the change copies it from there; index `i` still
    // holds after an insert, where an earlier iterator might not.
    record(StoreChange{std::string(key), entries[i].value});
}

// Setting a, b and then a again leaves b and the last a. Clearing the store drops what was queued,
// since none of it would survive, and later changes follow the `all` marker.
void StoreData::record(StoreChange change) {
    if (change.all) {
        unsaved.clear();
    } else {
        // Only the last change of a key matters once they go down together.
        std::erase_if(unsaved, [&](const StoreChange& c) { return !c.all && c.key == change.key; });
    }
    unsaved.push_back(std::move(change));
    if (depth == 0) flush();
}

void StoreData::flush() {
    if (unsaved.empty()) return;
    // On NotNow the queue is left whole, so the next flush offers the same changes plus any newer
    // ones.
    if (backend->commit(unsaved) == detail::Committed::NotNow) return;
    // Emptied before the hook runs, so a change the hook itself makes is not wiped with the old
    // ones.
    unsaved.clear();
    runAfterCommit();
}

void KeyValueStore::retryUnsaved() {
    // Writing now would put half of an open transaction on disk.
    if (data_->depth != 0) return;
    data_->flush();
    if (data_->backend->behind()) data_->backend->catchUp();
}

// Cheap to call often: with nothing owed it returns before reading the clock. `nextTryMs` starts
// at 0, so the first call with something owed normally tries at once.
void KeyValueStore::retryWhenDue() {
    if (data_->depth != 0 || (data_->unsaved.empty() && !data_->backend->behind())) return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (now < data_->nextTryMs) return;
    // Set before the attempt, so a failed one also waits the full interval.
    data_->nextTryMs = now + kRetryEveryMs;
    retryUnsaved();
}

void KeyValueStore::makeHeldFile() {
    if (data_->depth == 0) data_->backend->makeHeldFile();
}

std::size_t KeyValueStore::unsavedChanges() const { return data_->unsaved.size(); }

void KeyValueStore::afterEachCommit(std::function<void()> hook) { data_->afterCommit = std::move(hook); }

// The getters do not convert: a key stored as a float gives the fallback here, just as a missing
// key does.
std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    const Value* v = data_->find(key);
    return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : fallback;
}
float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = data_->find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}
std::string KeyValueStore::getText(std::string_view key, std::string_view fallback) const {
    const Value* v = data_->find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}
bool KeyValueStore::has(std::string_view key) const { return data_->find(key) != nullptr; }

void KeyValueStore::setInt(std::string_view key, std::int32_t value) { data_->put(key, value); }
void KeyValueStore::setFloat(std::string_view key, float value) { data_->put(key, value); }
void KeyValueStore::setText(std::string_view key, std::string_view value) { data_->put(key, std::string(value)); }

void KeyValueStore::remove(std::string_view key) {
    auto& entries = data_->entries;
    std::size_t i = data_->slotOf(key);
    // Removing an absent key records nothing and so causes no commit.
    if (i == entries.size() || entries[i].key != key) return;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    data_->record(StoreChange{std::string(key), std::nullopt});
}

void KeyValueStore::removeAll() {
    if (data_->entries.empty()) return;
    data_->entries.clear();
    data_->record(StoreChange{{}, std::nullopt, true});
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    std::vector<std::pair<std::string, Value>> out;
    for (auto& e : data_->entries) out.emplace_back(e.key, e.value);
    return out;
}

namespace {
class MemoryStore final : public detail::StoreBackend {
public:
    // Accepting everything empties the queue and still runs the after-commit hook, as with a store
    // on disk.
    detail::Committed commit(const std::vector<StoreChange>&) override { return detail::Committed::Yes; }
};
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
    auto data = std::make_unique<StoreData>();
    data->backend = std::make_unique<MemoryStore>();
    return StoreData::wrap(std::move(data));
}

}  // namespace engine
