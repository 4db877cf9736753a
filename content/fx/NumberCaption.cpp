/*
 * Takes the number off a caption that starts with the source text and puts it into the translated
 * pattern. Without a pattern, or when the start does not match, the label stays as it is.
 */
#include "fx/NumberCaption.hpp"

#include <engine/engine.hpp>
#include <engine/localisation.hpp>

namespace content {

void NumberCaption::onStart() {
    label_ = object().get<engine::TextLabel>();
    if (auto* texts = engine().module<engine::Localisation>())
        if (auto text = texts->text(key)) pattern_ = *text;
}

void NumberCaption::frameStep() {
    if (!label_ || pattern_.empty() || label_->text.rfind(source, 0) != 0) return;
    // With the source "Level: " the label "Level: 12" loses seven characters and leaves "12".
    const std::string number = label_->text.substr(source.size());
    std::string shown = pattern_;
    if (auto at = shown.find('#'); at != std::string::npos) shown.replace(at, 1, number);
    label_->text = shown;
}

}  // namespace content
