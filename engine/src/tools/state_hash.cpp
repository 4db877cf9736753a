// The state hash: 64-bit FNV-1a over a fixed byte encoding of the state. Every
// value goes in with a one-byte kind and in little-endian order, floats as
// their exact bit patterns, texts with their length first, so that no two
// different states share an encoding and no machine detail leaks in.
#include <engine/state_dump.hpp>

#include "tools/class_name.hpp"

#include <engine/engine.hpp>
#include <engine/fullscreen.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <bit>
#include <cstdio>

namespace engine {

namespace {

// A running hash: each call folds bytes into h_, so the order of the calls is part of the result.
class Fnv {
public:
    void byte(std::uint8_t b) {
        h_ ^= b;
        // The product wraps modulo 2^64, which is well defined for unsigned integers and part of
        // the algorithm.
        h_ *= 0x100000001b3ull;
    }
    void u32(std::uint32_t v) {
        // Shifting takes the low byte first on any machine: 0x01020304 goes in as 04, 03, 02, 01.
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void kind(char k) { byte(static_cast<std::uint8_t>(k)); }
    // Equal values with different bits hash differently: 0.0 and -0.0 do not match.
    void f32(float f) { u32(std::bit_cast<std::uint32_t>(f)); }
    void text(std::string_view s) {
        // Without the length, "ab" then "c" would feed the same bytes as "a" then "bc".
        u64(s.size());
        for (char c : s) byte(static_cast<std::uint8_t>(c));
    }
    void vec(const Vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Puts each field in as kind, name and value, straight into the caller's hash. Renaming or
// reordering a behaviour's fields thus changes the hash even when the values stay the same.
class HashFields final : public FieldVisitor {
public:
    explicit HashFields(Fnv& h) : h_(h) {}
    void field(const char* name, int value) override {
        begin('i', name);
        h_.u32(static_cast<std::uint32_t>(value));
    }
    void field(const char* name, float value) override {
        begin('f', name);
        h_.f32(value);
    }
    void field(const char* name, bool value) override {
        begin('b', name);
        h_.byte(value ? 1 : 0);
    }
    void field(const char* name, const std::string& value) override {
        begin('s', name);
        h_.text(value);
    }
    void field(const char* name, const Vec3& value) override {
        begin('v', name);
        h_.vec(value);
    }
    void field(const char* name, const SceneObject* object) override {
        begin('o', name);
        // The id stands for the object, and 0 for a null pointer.
        h_.u64(object ? object->id() : 0);
    }
    void field(const char* name, const Component* component) override {
        begin('c', name);
        // What the dump shows of it, and whose it is.
        if (auto* label = dynamic_cast<const TextLabel*>(component)) {
            h_.kind('t');
            h_.text(label->text);
        } else if (auto* image = dynamic_cast<const Image*>(component)) {
            h_.kind('m');
            h_.f32(image->fillAmount);
        } else if (auto* button = dynamic_cast<const Button*>(component)) {
            h_.kind('u');
            h_.byte(button->interactable ? 1 : 0);
        } else {
            // Null and other kinds of component share this mark; the owner's id and creation index
            // that follow tell them apart.
            h_.kind('-');
        }
        h_.u64(component ? component->object().id() : 0);
        h_.u64(component ? component->creationIndex() : 0);
    }

private:
    void begin(char kind, const char* name) {
        h_.kind(kind);
        h_.text(name);
    }
    Fnv& h_;
};

}  // namespace

std::uint64_t stateHash(const Engine& engine) {
    Fnv h;
    for (auto& owned : engine.objects()) {
        const SceneObject& o = *owned;
        if (o.removalRequested()) continue;
        // The platform's own objects are not the game's state (where progress
        // goes, a new version of the page, the window's full screen): a
        // replay plays from memory what the recorded run saved to a file,
        // headless what ran in a window.
        if (o.setAside()) continue;
        h.kind('O');
        h.u64(o.id());
        h.u64(o.parent() ? o.parent()->id() : 0);
        h.text(o.name());
        h.text(o.tag());
        h.byte(o.activeSelf() ? 1 : 0);
        h.vec(o.localPosition());
        Quat q = o.localRotation();
        h.f32(q.w);
        h.f32(q.x);
        h.f32(q.y);
        h.f32(q.z);
        h.vec(o.localScale());
        for (auto& c : o.components()) {
            auto* b = dynamic_cast<const Behaviour*>(c.get());
            if (!b) continue;
            h.kind('B');
            h.text(className(*b));
            h.byte(b->enabled() ? 1 : 0);
            HashFields fields(h);
            b->fields(fields);
        }
    }
    for (auto& [key, value] : engine.store().entries()) {
        // The window's full screen, which the window itself may change.
        if (key == kFullscreenKey) continue;
        h.kind('K');
        h.text(key);
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            h.kind('i');
            h.u32(static_cast<std::uint32_t>(*i));
        } else if (auto* f = std::get_if<float>(&value)) {
            h.kind('f');
            h.f32(*f);
        } else {
            h.kind('s');
            h.text(std::get<std::string>(value));
        }
    }
    return h.value();
}

std::string hashText(std::uint64_t hash) {
    // Sixteen digits and the closing zero. Leading zeros are kept, so 255 becomes 00000000000000ff
    // and texts compare at equal length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace engine
