// The life area block's second trigger volume: reports the blade's entries to the block.
#pragma once

#include <engine/behaviour.hpp>

class destrotControl;

class lifeAreaControl : public engine::Behaviour {
public:
    destrotControl* ds = nullptr;
    void onTriggerEnter(const engine::Contact& contact) override;
};
