// A plain text label that shows the text of its key in the current language,
// filled once when it starts.
#pragma once

#include <engine/behaviour.hpp>

#include <string>

class TextTranslator : public engine::Behaviour {
public:
    std::string key;

    void onStart() override;
    void fields(engine::FieldVisitor& v) const override;
};

// Fills the label on `owner`'s object with the text of `key` in the current
// language. A key the language lacks leaves it empty; the service logs it.
void translateLabel(engine::Behaviour& owner, const std::string& key);
