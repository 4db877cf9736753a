// The coin collector at the end of a drop's flight: parks every arriving coin
// far out of view.
#pragma once

#include <engine/behaviour.hpp>

class coinTarget : public engine::Behaviour {
public:
    void onTriggerEnter(const engine::Contact& contact) override;
};
