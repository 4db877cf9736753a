/*
 * Looks a key up in the localisation service and writes the result to the label on the same
 * object.
 */
#include "menus/TextTranslator.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>
#include <engine/text.hpp>

void translateLabel(engine::Behaviour& owner, const std::string& key) {
    auto* label = owner.object().get<engine::TextLabel>();
    auto* texts = owner.engine().module<engine::Localisation>();
    // Without a label or the service, the existing text stays.
    if (!label || !texts) return;
    label->text = texts->text(key).value_or("");
}

void TextTranslator::onStart() { translateLabel(*this, key); }

void TextTranslator::fields(engine::FieldVisitor& v) const { v.field("key", key); }
