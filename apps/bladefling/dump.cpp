/*
 * Builds a JSON picture of a running engine. dumpState walks the behaviours, names each by its
 * demangled class and lets it describe itself through fields(), which hands name and value pairs
 * to a JsonFields visitor. The visitor writes them straight into a JSON object owned by dumpState,
 * which then goes under the class name. Store, tags and log follow as sections of their own.
 */
#include "dump.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <charconv>
#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

namespace {

// typeid on a reference gives the derived class, not Behaviour. The demangler allocates its result
// with malloc, hence std::free as the deleter; if it fails, the mangled name is used.
std::string className(const engine::Behaviour& b) {
    const char* mangled = typeid(b).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// Floats as their shortest text reads them (0.1, not 0.100000001490116).
double plain(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    // to_chars writes no terminating zero, so `end` has to bound the text before strtod reads it.
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

class JsonFields final : public engine::FieldVisitor {
public:
    explicit JsonFields(nlohmann::ordered_json& out) : out_(out) {}
    void field(const char* name, int value) override { out_[name] = value; }
    void field(const char* name, float value) override { out_[name] = plain(value); }
    void field(const char* name, bool value) override { out_[name] = value; }
    void field(const char* name, const std::string& value) override { out_[name] = value; }
    void field(const char* name, const engine::Vec3& v) override {
        out_[name] = nlohmann::ordered_json::array({plain(v.x), plain(v.y), plain(v.z)});
    }
    // An object is reduced to its active flag, without going into its components.
    void field(const char* name, const engine::SceneObject* object) override {
        if (!object) {
            out_[name] = nullptr;
            return;
        }
        out_[name] = {{"active", object->activeSelf()}};
    }
    // dynamic_cast on a null pointer gives null, so a missing component and one of none of these
    // three kinds both end as null.
    void field(const char* name, const engine::Component* component) override {
        if (auto* label = dynamic_cast<const engine::TextLabel*>(component))
            out_[name] = label->text;
        else if (auto* image = dynamic_cast<const engine::Image*>(component))
            out_[name] = plain(image->fillAmount);
        else if (auto* button = dynamic_cast<const engine::Button*>(component))
            out_[name] = {{"interactable", button->interactable}};
        else
            out_[name] = nullptr;
    }

private:
    nlohmann::ordered_json& out_;
};

}  // namespace

nlohmann::ordered_json dumpState(const engine::Engine& engine) {
    nlohmann::ordered_json out;
    out["scene"] = engine.activeSceneName();
    out["frames"] = engine.frameCount();
    out["physicsSteps"] = engine.physicsStepCount();
    out["gameTime"] = plain(engine.gameClock());

    for (engine::Behaviour* b : engine.findAll<engine::Behaviour>()) {
        std::string name = className(*b);
        if (out.contains(name)) continue;  // the first instance speaks for its class
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        JsonFields visitor(fields);
        b->fields(visitor);
        out[name] = std::move(fields);
    }

    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (auto& [key, value] : engine.store().entries()) {
        // The first two tests ask which type the value holds; the closing std::get throws if it is
        // not a string either.
        if (auto* i = std::get_if<std::int32_t>(&value))
            store[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            store[key] = plain(*f);
        else
            store[key] = std::get<std::string>(value);
    }
    out["store"] = std::move(store);

    // The map sorts the tags, so their order does not depend on that of the objects.
    std::map<std::string, int> tags;
    for (auto& o : engine.objects())
        if (o->activeInHierarchy() && !o->removalRequested()) ++tags[o->tag()];
    out["tags"] = tags;

    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (auto& line : engine.log().recent()) log.push_back({{"level", engine::logLevelName(line.level)}, {"text", line.text}});
    out["log"] = std::move(log);
    return out;
}
