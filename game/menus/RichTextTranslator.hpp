// A rich-text label that shows the text of its key in the current language
// (markup included), filled once when it starts.
#pragma once

#include <engine/behaviour.hpp>

#include <string>

class RichTextTranslator : public engine::Behaviour {
public:
    std::string key;

    void onStart() override;
    void fields(engine::FieldVisitor& v) const override;
};
