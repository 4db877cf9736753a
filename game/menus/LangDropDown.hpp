// The language dropdown: shows the stored choice, and a new choice stores the
// option's index and language name and reloads the first scene so that every
// label fills itself again in that language. ApplyLanguageChanges (a button)
// reloads the first scene too.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <string>
#include <vector>

class LangDropDown : public engine::Behaviour {
public:
    std::vector<std::string> myLangs;
    engine::Dropdown* drp = nullptr;
    int index = 0;

    void ApplyLanguageChanges();

    void onCreate() override;
    void onRemove() override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void languageChosen();
};
