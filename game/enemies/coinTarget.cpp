/*
 * Moves any object tagged as a coin to one fixed position on contact.
 */
#include "enemies/coinTarget.hpp"

#include "common/tags.hpp"

#include <engine/scene_object.hpp>

void coinTarget::onTriggerEnter(const engine::Contact& contact) {
    if (contact.other && contact.other->compareTag(tags::coin)) contact.other->setPosition({2, 89, 6});
}
