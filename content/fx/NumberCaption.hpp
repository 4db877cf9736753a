// Shows a caption the game writes in English ("Level: 12") in the player's
// language: the text of `key` in the language file, with its "#" replaced by
// the number the game wrote. It rewrites the label each frame, after the game
// has set it (levels are configured in start steps and button presses, which
// run before frame steps).
#pragma once

#include <engine/behaviour.hpp>
#include <engine/text.hpp>

#include <string>

namespace content {

class NumberCaption : public engine::Behaviour {
public:
    std::string source;  // what the game writes before the number, "Level: "
    std::string key;     // the language file's pattern, "Seviye #"

    void onStart() override;
    void frameStep() override;

private:
    engine::TextLabel* label_ = nullptr;
    std::string pattern_;
};

}  // namespace content
