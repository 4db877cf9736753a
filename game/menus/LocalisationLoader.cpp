#include "menus/LocalisationLoader.hpp"

#include "economy/storedKeys.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>

void LocalisationLoader::onCreate() {
    auto& store = engine().store();
    if (store.getInt(keys::languageIndex, -1) == -1) store.setInt(keys::languageIndex, 0);
    auto* texts = engine().module<engine::Localisation>();
    if (!texts) return;
    // The service refuses a stored name that is not a plain language name and
    // keeps the table it has.
    texts->load(store.getText(keys::language, texts->defaultLanguage()));
}
