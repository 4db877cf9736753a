// The player's own copy of the progress, from the settings: Export writes
// every stored key to a dated file in the progress folder and shows where;
// Import lists those files, reads the chosen one whole (a damaged or foreign
// file changes nothing and says why), asks, and only then replaces the
// progress with it and opens the menu again on it. Its operations are bound
// to the settings' controls; a file dropped on the window is offered too.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/store_backup.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <optional>
#include <string>
#include <vector>

class progressBackup : public engine::Behaviour {
public:
    engine::SceneObject* messagePanel = nullptr;  // one line of news and OK
    engine::TextLabel* messageTXT = nullptr;
    engine::SceneObject* importPanel = nullptr;   // the files to choose from
    std::vector<engine::Button*> fileButtons;     // each with a label child
    engine::SceneObject* confirmPanel = nullptr;  // "replace the progress?"
    engine::TextLabel* confirmTXT = nullptr;
    std::vector<std::string> files;  // what the import panel lists, newest first
    std::string chosen;              // the file asked about

    void ExportProgress();
    void OpenImport();
    void ChooseImport(int index);
    void ConfirmImport();
    void CloseBackupPanels();
    // Reads a file whole and asks before it replaces the progress.
    void ChooseFile(const std::string& path);

    // A .json file dropped on the window is offered as Import offers its files.
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;

private:
    std::string words(const char* key, const char* english) const;
    void tell(const std::string& text);
    std::optional<engine::backup::Entries> checked_;
};
