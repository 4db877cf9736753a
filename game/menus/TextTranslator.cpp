#include "menus/TextTranslator.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>
#include <engine/text.hpp>

void TextTranslator::onStart() {
    auto* label = object().get<engine::TextLabel>();
    auto* texts = engine().module<engine::Localisation>();
    if (!label || !texts) return;
    // A key the language lacks leaves the label empty; the service logs it.
    label->text = texts->text(key).value_or("");
}

void TextTranslator::fields(engine::FieldVisitor& v) const { v.field("key", key); }
