/*
 * Runs the export and the guarded import of stored progress. For an import, a listed or dropped
 * file supplies a path, ChooseFile reads it into checked_, and ConfirmImport restores those
 * entries and loads scene 0. checked_ is the gate between the last two steps: confirming or
 * closing empties it, so a confirm with nothing pending does nothing. Results and refusals go
 * through tell, which swaps the other panels for the message.
 */
#include "menus/progressBackup.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>
#include <engine/store.hpp>

#include <filesystem>

namespace {

void show(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// The English text stands in when the localisation module is absent or lacks the key; has() is
// tested first because the result of text() is dereferenced.
std::string progressBackup::words(const char* key, const char* english) const {
    const auto* texts = engine().module<engine::Localisation>();
    return texts && texts->has(key) ? *texts->text(key) : std::string(english);
}

void progressBackup::tell(const std::string& text) {
    if (messageTXT) messageTXT->text = text;
    show(importPanel, false);
    show(confirmPanel, false);
    show(messagePanel, true);
}

void progressBackup::ExportProgress() {
    std::string why;
    const std::string path = engine::backup::exportTo(engine().store(), engine().store().folder(), why);
    if (path.empty()) {
        engine().log().warning("backup: " + why);
        tell(words("exportFailed", "The progress could not be exported") + ": " + why);
        return;
    }
    engine().log().message("backup: exported to " + path);
    tell(words("exportedTo", "Progress exported to") + "\n" + path);
}

void progressBackup::OpenImport() {
    // What another game writes is not this one's to replace.
    if (engine().store().state() == engine::StoreState::Elsewhere) {
        tell(words("storeElsewhere", "The game is open in another window: progress here is not saved"));
        return;
    }
    files = engine::backup::list(engine().store().folder());
    if (files.empty()) {
        tell(words("noBackups", "No exported progress to import yet"));
        return;
    }
    // Button i shows files[i]. With five buttons and two files, buttons 0 and 1 appear and 2 to 4
    // are hidden; files past the last button are not shown.
    for (std::size_t i = 0; i < fileButtons.size(); ++i) {
        engine::Button* b = fileButtons[i];
        if (!b) continue;
        const bool used = i < files.size();
        b->object().setActive(used);
        if (auto* label = b->object().child("label"); used && label)
            if (auto* text = label->get<engine::TextLabel>()) text->text = fileName(files[i]);
    }
    show(messagePanel, false);
    show(confirmPanel, false);
    show(importPanel, true);
}

// The index counts into the list taken by the last OpenImport. The sign is tested before the cast,
// which would turn -1 into a huge value.
void progressBackup::ChooseImport(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    ChooseFile(files[static_cast<std::size_t>(index)]);
}

void progressBackup::frameStep() {
    // The ending is matched by case, so a name in .JSON is passed over. Of several dropped files,
    // the last one handled decides what the panels show.
    for (const std::string& path : engine().input().takeDroppedFiles())
        if (path.ends_with(".json")) ChooseFile(path);
}

void progressBackup::ChooseFile(const std::string& path) {
    if (engine().store().state() == engine::StoreState::Elsewhere) {
        tell(words("storeElsewhere", "The game is open in another window: progress here is not saved"));
        return;
    }
    chosen = path;
    std::string why;
    // All of it is read and checked before the player is even asked.
    checked_ = engine::backup::readFile(chosen, why);
    // A failed read has also emptied checked_, so an earlier file can no longer be confirmed.
    if (!checked_) {
        engine().log().warning("backup: " + chosen + " is not used: " + why);
        tell(words("importRefused", "This file cannot be imported") + ": " + why);
        return;
    }
    if (confirmTXT)
        confirmTXT->text = words("importQuestion", "Replace the progress with") + "\n" + fileName(chosen) + "?";
    show(importPanel, false);
    show(confirmPanel, true);
}

void progressBackup::ConfirmImport() {
    if (!checked_) return;
    // Restores the entries already in memory; the file is not read again.
    engine::backup::restore(engine().store(), *checked_);
    checked_.reset();
    engine().log().message("backup: imported " + chosen);
    // Every panel reads the progress again from the start.
    engine().loadScene(0);
}

void progressBackup::CloseBackupPanels() {
    checked_.reset();
    show(messagePanel, false);
    show(importPanel, false);
    show(confirmPanel, false);
}

void progressBackup::fields(engine::FieldVisitor& v) const {
    v.field("messagePanel", messagePanel);
    v.field("messageTXT", messageTXT);
    v.field("importPanel", importPanel);
    v.field("confirmPanel", confirmPanel);
    v.field("confirmTXT", confirmTXT);
    v.field("chosen", chosen);
}
