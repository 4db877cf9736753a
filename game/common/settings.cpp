/*
 * Keeps one changeable settings object for the whole process, built on first use.
 */
#include "common/settings.hpp"

GameSettings& GameSettings::current() {
    static GameSettings settings;
    return settings;
}
