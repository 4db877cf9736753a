// The player's copy of the progress from the menu's settings: exported to a
// dated file beside the store with its path shown, imported only after it is
// read whole and the player says yes, and never from a damaged file.
#include "scenes.hpp"

#include "menus/progressBackup.hpp"

#include "support/temp_dir.hpp"

#include <engine/headless.hpp>
#include <engine/input.hpp>
#include <engine/log.hpp>
#include <engine/store.hpp>
#include <engine/store_backup.hpp>
#include <engine/text.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class Backup : public ::testing::Test {
protected:
    void open() {
        rt = std::make_unique<engine::HeadlessRuntime>();
        (*rt)->setStore(engine::KeyValueStore::openFile(path, log));
        content::registerScenes(rt->engine());
        (*rt)->loadScene("Menu");
        rt->step(2);
        copies = (*rt)->findFirst<progressBackup>();
        ASSERT_TRUE(copies);
    }
    engine::KeyValueStore& store() { return (*rt)->store(); }

    engine::Log log;
    testsupport::TempDir dir{"bladefling-backup-menu"};
    std::string path = (dir / "progress.db").string();
    std::unique_ptr<engine::HeadlessRuntime> rt;
    progressBackup* copies = nullptr;
};

TEST_F(Backup, AnExportedProgressComesBackOnlyWhenThePlayerSaysYes) {
    open();
    store().setInt("goldsave", 1234);
    store().setInt("level", 40);
    copies->ExportProgress();
    ASSERT_TRUE(copies->messagePanel->activeSelf());
    const std::string shown = copies->messageTXT->text;
    copies->CloseBackupPanels();

    store().setInt("goldsave", 5);
    store().remove("level");
    copies->OpenImport();
    ASSERT_EQ(copies->files.size(), 1u);
    EXPECT_NE(shown.find(copies->files[0]), std::string::npos) << shown;  // the path was shown
    EXPECT_TRUE(copies->importPanel->activeSelf());
    copies->ChooseImport(0);
    EXPECT_TRUE(copies->confirmPanel->activeSelf());
    EXPECT_EQ(store().getInt("goldsave"), 5);  // nothing yet: the question first
    copies->CloseBackupPanels();               // No
    copies->ConfirmImport();                   // a stray Yes after it does nothing
    EXPECT_EQ(store().getInt("goldsave"), 5);

    copies->OpenImport();
    copies->ChooseImport(0);
    copies->ConfirmImport();
    rt->step(2);
    EXPECT_EQ((*rt)->activeSceneName(), "Menu");
    EXPECT_EQ(store().getInt("goldsave"), 1234);
    EXPECT_EQ(store().getInt("level"), 40);
    rt.reset();
    EXPECT_EQ(engine::KeyValueStore::openFile(path, log)->getInt("goldsave"), 1234);  // kept on disk
}

TEST_F(Backup, ADamagedFileIsRefusedWithItsReasonAndChangesNothing) {
    open();
    store().setInt("goldsave", 77);
    std::ofstream(dir / "progress-2030-01-01.json") << R"({"game":"bladefling","format":1,"keys":[{"key":"goldsave",)";
    copies->OpenImport();
    ASSERT_EQ(copies->files.size(), 1u);
    copies->ChooseImport(0);
    EXPECT_FALSE(copies->confirmPanel->activeSelf());
    EXPECT_TRUE(copies->messagePanel->activeSelf());
    EXPECT_NE(copies->messageTXT->text.find("not JSON"), std::string::npos) << copies->messageTXT->text;
    copies->ConfirmImport();
    EXPECT_EQ(store().getInt("goldsave"), 77);
}

}  // namespace

namespace {

// A backup dropped on the window is offered as the listed ones are; a drop
// nobody takes at once is not offered later.
TEST_F(Backup, AFileDroppedOnTheMenuIsOfferedAndALeftOverDropIsNot) {
    open();
    store().setInt("goldsave", 900);
    std::string why;
    const std::string file = engine::backup::exportTo(store(), (dir / "elsewhere").string(), why);
    ASSERT_FALSE(file.empty()) << why;
    store().setInt("goldsave", 1);
    (*rt)->input().dropFiles({file});
    rt->step(1);
    EXPECT_TRUE(copies->confirmPanel->activeSelf());
    copies->ConfirmImport();
    rt->step(2);
    EXPECT_EQ(store().getInt("goldsave"), 900);

    (*rt)->loadScene("Game");
    rt->step(1);
    (*rt)->input().dropFiles({file});
    rt->step(3);
    (*rt)->loadScene("Menu");
    rt->step(2);
    copies = (*rt)->findFirst<progressBackup>();
    ASSERT_TRUE(copies);
    EXPECT_FALSE(copies->confirmPanel->activeSelf());
}

}  // namespace
