/*
 * Passes a blade entering this volume on to the linked block's cash; other contacts do nothing.
 */
#include "enemies/lifeAreaControl.hpp"

#include "common/tags.hpp"
#include "enemies/destrotControl.hpp"

#include <engine/scene_object.hpp>

void lifeAreaControl::onTriggerEnter(const engine::Contact& contact) {
    if (ds && contact.other && contact.other->compareTag(tags::blade)) ds->cash();
}
