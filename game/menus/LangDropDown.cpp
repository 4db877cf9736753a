#include "menus/LangDropDown.hpp"

#include "economy/storedKeys.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

void LangDropDown::onCreate() {
    drp = object().get<engine::Dropdown>();
    if (!drp) return;
    drp->setValue(engine().store().getInt(keys::languageIndex, 0));
    // Only now: restoring the stored choice is not a change.
    drp->addChangeHandler([this](int) { languageChosen(); });
}

void LangDropDown::onRemove() {
    if (drp) drp->removeAllHandlers();
}

void LangDropDown::languageChosen() {
    index = drp->value();
    // One name per option is content's promise; an option without one must
    // not index past the list.
    if (index < 0 || static_cast<std::size_t>(index) >= myLangs.size()) {
        engine().log().error("LangDropDown: no language name for option " + std::to_string(index));
        return;
    }
    auto& store = engine().store();
    const std::string& language = myLangs[static_cast<std::size_t>(index)];
    {
        auto step = store.transaction();  // the name and its option together
        store.setInt(keys::languageIndex, index);
        store.setText(keys::language, language);
    }
    engine().log().message("language changed to " + language);
    engine().loadScene(0);
}

void LangDropDown::ApplyLanguageChanges() { engine().loadScene(0); }

void LangDropDown::fields(engine::FieldVisitor& v) const { v.field("index", index); }
