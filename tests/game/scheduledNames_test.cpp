// Every method name the game's code schedules is in its class's table of
// schedulable methods: the sources are read, so a misspelt call is caught.
// Names also reach the scheduler through the helpers the game's classes share
// (an enemy's change of points, a wall's touch): every text handed to one of
// those calls is a method name of the calling class.
#include "ads/adManagerV2.hpp"
#include "economy/DailyReworde.hpp"
#include "enemies/Enamy.hpp"
#include "enemies/EnemyBoss.hpp"
#include "enemies/bullet.hpp"
#include "enemies/destrotControl.hpp"
#include "enemies/enamyBomb.hpp"
#include "enemies/rocketEnemy.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/Quit.hpp"
#include "menus/soundManager.hpp"
#include "menus/zendaLogoCTRL.hpp"
#include "player/expolosion.hpp"
#include "player/gravity.hpp"
#include "player/playerContoller.hpp"
#include "player/slayerMenu.hpp"
#include "powerups/gameControl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using Factory = std::function<std::unique_ptr<engine::Behaviour>()>;

template <class T>
Factory make() {
    return [] { return std::make_unique<T>(); };
}

TEST(ScheduledNames, EveryScheduledNameIsInItsClassesTable) {
    const std::map<std::string, Factory> classes = {
        {"levelManager", make<levelManager>()},
        {"enemySpawner", make<enemySpawner>()},
        {"gameControl", make<gameControl>()},
        {"playerLife", make<playerLife>()},
        {"playerContoller", make<playerContoller>()},
        {"Enamy", make<Enamy>()},
        {"gravity", make<gravity>()},
        {"enamyBomb", make<enamyBomb>()},
        {"rocketEnemy", make<rocketEnemy>()},
        {"bullet", make<bullet>()},
        {"soundManager", make<soundManager>()},
        {"adManagerV2", make<adManagerV2>()},
        {"slayerMenu", make<slayerMenu>()},
        {"expolosion", make<expolosion>()},
        {"destrotControl", make<destrotControl>()},
        {"EnemyBoss", make<EnemyBoss>()},
        {"DailyReworde", make<DailyReworde>()},
        {"Quit", make<Quit>()},
        {"zendaLogoCTRL", make<zendaLogoCTRL>()},
    };
    const std::regex call(R"re(\b(?:schedule|scheduleRepeating|changePoints|wallGlow::touch)\(([^;]*))re");
    const std::regex name(R"re("([^"]+)")re");
    int checked = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(BLADEFLING_SOURCE_DIR) + "/game")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        std::vector<std::string> names;
        for (auto c = std::sregex_iterator(source.begin(), source.end(), call); c != std::sregex_iterator(); ++c) {
            const std::string args = (*c)[1].str();
            for (auto n = std::sregex_iterator(args.begin(), args.end(), name); n != std::sregex_iterator(); ++n)
                names.push_back((*n)[1].str());
        }
        if (names.empty()) continue;  // the helpers themselves schedule the names they are handed
        const std::string cls = entry.path().stem().string();
        auto it = classes.find(cls);
        ASSERT_NE(it, classes.end()) << cls << " schedules methods by name: add it to this test";
        auto behaviour = it->second();
        for (const std::string& n : names) {
            EXPECT_TRUE(behaviour->methods().contains(n)) << cls << " schedules " << n;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
