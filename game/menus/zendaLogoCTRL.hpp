// The studio logo screen: opens the logo panel, closes it behind its closing
// animation, opens the studio's pages in the browser, and loads or reloads
// scenes. Its operations are bound to the screen's buttons.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>

#include <string_view>

class zendaLogoCTRL : public engine::Behaviour {
public:
    engine::Animator* zendaPanel = nullptr;
    engine::SceneObject* ZendalogoPanel = nullptr;

    void zendalogoOpen();
    void zendalogoClose();
    void zendalogoC();
    void instagram();
    void twitter();
    void googlePlay();
    void LoadScene(std::string_view sceneName);
    void replay();

    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
