/*
 * Turns named parameter values into group gains: setFloat() passes a value through the parameter's
 * mapping into its group, and effectiveGain() multiplies that gain with those of the groups above
 * it.
 */
#include <engine/audio.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

// Negative, NaN and infinite input all mean silence, but a gain above 1 is kept and amplifies.
void AudioMixerGroup::setGain(float linear) { gain_ = std::isfinite(linear) && linear > 0 ? linear : 0.0f; }

float AudioMixerGroup::effectiveGain() const {
    float g = gain_;
    // The parents are walked on each call, so a change to one counts at once: 0.5 under a parent
    // at 0.5 gives 0.25.
    for (auto* p = parent_.get(); p; p = p->parent_.get()) g *= p->gain_;
    return g;
}

AudioMixer::Mapping AudioMixer::decibels() {
    // 0 dB gives 1 and -20 dB gives 0.1; from -80 dB down the gain is exactly 0 rather than a
    // faint remainder.
    return [](float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); };
}

AudioMixer::Mapping AudioMixer::linear() {
    return [](float value) { return value; };
}

AudioMixer::AudioMixer(std::string masterName) {
    groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(masterName), nullptr));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::addGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
    // A group added without a parent hangs below the master, so the master's gain reaches it too.
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), parent ? std::move(parent) : master());
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::group(std::string_view name) const {
    for (auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

void AudioMixer::exposeParameter(std::string name, std::shared_ptr<AudioMixerGroup> group, Mapping mapping,
                                 float initial) {
    parameters_.push_back({std::move(name), std::move(group), std::move(mapping), initial});
    auto& p = parameters_.back();
    if (p.group && p.mapping) p.group->setGain(p.mapping(initial));
}

bool AudioMixer::setFloat(std::string_view name, float value, Log& log) {
    for (auto& p : parameters_) {
        if (p.name != name) continue;
        // The raw value is kept beside the gain, so getFloat() returns what was set, before the
        // mapping. Where two parameters share a name, the one exposed first answers.
        p.value = value;
        if (p.group && p.mapping) p.group->setGain(p.mapping(value));
        return true;
    }
    log.error("AudioMixer: no exposed parameter named '" + std::string(name) + "'");
    return false;
}

std::optional<float> AudioMixer::getFloat(std::string_view name) const {
    for (auto& p : parameters_)
        if (p.name == name) return p.value;
    return std::nullopt;
}

}  // namespace engine
