/*
 * Fills its label through translateLabel, the helper that plain labels use too.
 */
#include "menus/RichTextTranslator.hpp"

#include "menus/TextTranslator.hpp"

void RichTextTranslator::onStart() { translateLabel(*this, key); }

void RichTextTranslator::fields(engine::FieldVisitor& v) const { v.field("key", key); }
