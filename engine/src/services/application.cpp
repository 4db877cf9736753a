// What both platforms' applications share: which addresses may be opened,
// and what is logged and remembered of them. Handing one to a browser is the
// platform's part (`launch`).
#include <engine/app.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include "services/text_helpers.hpp"

#include <string>

namespace engine {

bool Application::openUrl(std::string_view url) {
    if (!detail::isOpenableWebAddress(url)) {
        engine_->log().error("Application: refusing to open '" + std::string(url) + "': not a web address");
        return false;
    }
    opened_.emplace_back(url);
    if (!options_.launchBrowser) {
        engine_->log().message("Application: open " + std::string(url));
        return true;
    }
    return launch(std::string(url));
}

void Application::quit() { engine_->requestQuit(); }

}  // namespace engine
