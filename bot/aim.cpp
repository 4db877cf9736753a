#include "aim.hpp"

#include "common/field.hpp"
#include "portable_sort.hpp"

#include <engine/collider.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>

#include <algorithm>
#include <array>

namespace bot::aim {

namespace {

constexpr float kStep = engine::Engine::kPhysicsStep;
constexpr P2 kDescentTarget{field::descentTarget.x, field::descentTarget.y};
constexpr int kReturnSteps = 20;  // the model's return: all but over after this many steps

// The bot's own choices in weighing and searching shots.
constexpr float kPartialShare = 0.4f;     // what wearing a target down is worth, of beating it
constexpr float kFruitlessNear = 0.2f;    // a pull this near one that did no harm
constexpr float kFruitlessShare = 0.25f;  // keeps this share of its value
constexpr float kLongestPull = 2.15f;     // full-power pulls go no longer than this
constexpr float kFullMargin = 0.03f;      // past the power's jump by this, a pull counts as full
constexpr float kShortMargin = 0.05f;     // short pulls keep this far below it
constexpr float kShortestPull = 0.3f, kPullStep = 0.25f, kShortestRefined = 0.2f;
constexpr int kFullDegrees = 4, kShortDegrees = 12;  // the first search's steps round the hero
constexpr std::size_t kRefined = 4;                  // the best first tries looked at closer

float impulseOf(const Field& f, float pull) {
    const float d = std::sqrt(pull * pull + f.pointerDepth * f.pointerDepth);
    const float power = (d <= f.fullPull ? d : f.maxDistance) * f.shootValue;
    return power * pull / d;  // the marker's depth takes its share out of the play plane
}

bool overlaps(const Target& t, P2 centre, P2 p, float r) {
    if (t.radius > 0) {
        const P2 d = p - centre;
        const float reach = r + t.radius;
        return d.x * d.x + d.y * d.y < reach * reach;
    }
    const float dx = std::max(std::abs(p.x - centre.x) - t.half.x, 0.0f);
    const float dy = std::max(std::abs(p.y - centre.y) - t.half.y, 0.0f);
    return dx * dx + dy * dy < r * r;
}

void bounceOffWalls(const Field& f, P2& p, P2& v) {
    auto reflect = [&](float& pos, float& vel, float lo, float hi) {
        if (pos < lo || pos > hi) {
            const float wall = pos < lo ? lo : hi;
            pos = wall;
            vel = std::abs(vel) > engine::Collider::kBounceSpeed ? -vel * f.restitution : 0.0f;
        }
    };
    reflect(p.x, v.x, f.left, f.right);
    reflect(p.y, v.y, f.bottom, f.top);
}

void bounceOffObstacles(const Field& f, P2& p, P2& v) {
    for (const Box& b : f.obstacles) {
        const P2 q{std::clamp(p.x, b.centre.x - b.half.x, b.centre.x + b.half.x),
                   std::clamp(p.y, b.centre.y - b.half.y, b.centre.y + b.half.y)};
        P2 d = p - q;
        float dist = d.length();
        if (dist >= f.heroRadius) continue;
        P2 n;
        if (dist > 1e-5f) {
            n = d * (1 / dist);
        } else {  // the centre is inside the box: out along the shallowest side
            const float ox = b.half.x - std::abs(p.x - b.centre.x), oy = b.half.y - std::abs(p.y - b.centre.y);
            n = ox < oy ? P2{p.x < b.centre.x ? -1.0f : 1.0f, 0} : P2{0, p.y < b.centre.y ? -1.0f : 1.0f};
            dist = 0;
        }
        p = p + n * (f.heroRadius - dist);
        const float vn = v.x * n.x + v.y * n.y;
        if (vn < 0) v = v - n * ((1 + f.restitution) * vn);
    }
}

struct Probe {
    bool inside = false;
    int entries = 0;
    int steps = 0;
};

constexpr int kSpan = 8;  // steps whose positions one bounding box holds

struct Bounds {
    P2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    void take(P2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    bool empty() const { return lo.x > hi.x; }
};

// Where every target is after each physics step of a shot; the same for every
// pull, so it is worked out once for all the pulls tried.
struct Forecast {
    std::size_t count = 0;  // targets
    int steps = 0;
    std::vector<P2> at;                 // [step * count + target]
    std::vector<char> there;            // 0 once a bomb has gone off at the line
    std::vector<std::size_t> lockable;  // the targets the lock-on looks for
    // Where each target can be during each span of kSpan steps (only while it
    // is there), grown by how near the blade's centre must come to touch it:
    // a span whose path stays outside cannot touch it.
    std::vector<Bounds> reach;  // [span * count + target]
};

Forecast forecast(const Field& f, int steps) {
    Forecast fc;
    fc.count = f.targets.size();
    fc.steps = steps;
    fc.at.resize(fc.count * static_cast<std::size_t>(steps));
    fc.there.assign(fc.at.size(), 1);
    const int spans = (steps + kSpan - 1) / kSpan;
    fc.reach.assign(fc.count * static_cast<std::size_t>(spans), Bounds{});
    for (std::size_t i = 0; i < fc.count; ++i) {
        const Target& t = f.targets[i];
        if (t.lockable) fc.lockable.push_back(i);
        const float decay = engine::det::exp(-t.speed * kStep);
        P2 at = t.pos;
        bool there = true;
        for (int s = 0; s < steps; ++s) {
            at = kDescentTarget + (at - kDescentTarget) * decay;
            if (at.y < t.floorY) {
                if (t.kind == Kind::Bomb) there = false;  // it has gone off at the line
                at.y = t.floorY;
            }
            const std::size_t k = static_cast<std::size_t>(s) * fc.count + i;
            fc.at[k] = at;
            fc.there[k] = there;
            if (there) fc.reach[static_cast<std::size_t>(s / kSpan) * fc.count + i].take(at);
        }
        // A margin well over float rounding keeps the test on the safe side.
        const float r = f.bladeRadius + 1e-3f;
        const P2 grow = t.radius > 0 ? P2{t.radius + r, t.radius + r} : P2{t.half.x + r, t.half.y + r};
        for (int span = 0; span < spans; ++span) {
            Bounds& b = fc.reach[static_cast<std::size_t>(span) * fc.count + i];
            if (b.empty()) continue;
            b.lo = b.lo - grow;
            b.hi = b.hi + grow;
        }
    }
    return fc;
}

int stepsOf(const Field& f) { return static_cast<int>(std::lround(f.backTime / kStep)) + kReturnSteps; }

int hitsToBeat(int health, int shield, int blade) {
    // The blow that breaks a shield goes no further.
    return (shield > 0 ? (shield + blade - 1) / blade : 0) + (std::max(health, 1) + blade - 1) / blade;
}

// Flies the shot through the model: what it touches goes into `probes`, and
// the hero's centre after every physics step into `path` when asked for.
void fly(const Field& f, const Forecast& fc, P2 pull, std::vector<Probe>& probes, std::vector<P2>* path) {
    const float length = pull.length();
    P2 v = length > 1e-6f ? pull * (-impulseOf(f, length) / (length * f.mass)) : P2{};
    P2 p = f.hero;
    probes.assign(fc.count, Probe{});

    const float damp = 1 / (1 + kStep * f.damping);
    const int flight = fc.steps - kReturnSteps;
    const float pullBack = 1 - (1 - f.returnSpeed * kStep) * (1 - f.holdSpeed * kStep);
    const int lockFrom = static_cast<int>(std::lround(f.lockDelay / kStep));
    const int lockTo = static_cast<int>(std::lround(std::min(f.lockUntil, f.backTime) / kStep));
    std::array<P2, kSpan> spanPath;
    for (int first = 0; first < fc.steps; first += kSpan) {
        const int last = std::min(fc.steps, first + kSpan);
        // The hero's centre through the span; nothing it touches changes its way.
        Bounds swept;
        for (int s = first; s < last; ++s) {
            if (s < flight) {
                v = v * damp;
                for (int half = 0; half < 2; ++half) {
                    p = p + v * (kStep / 2);
                    bounceOffWalls(f, p, v);
                    bounceOffObstacles(f, p, v);
                }
                if (s >= lockFrom && s < lockTo) {
                    // The lock-on drifts the hero toward the nearest enemy.
                    const P2* at = fc.at.data() + static_cast<std::size_t>(s) * fc.count;
                    const char* there = fc.there.data() + static_cast<std::size_t>(s) * fc.count;
                    const P2* nearest = nullptr;
                    float best = 1e30f;
                    for (std::size_t i : fc.lockable) {
                        if (!there[i]) continue;
                        const P2 d = at[i] - p;
                        const float d2 = d.x * d.x + d.y * d.y;
                        if (d2 < best) best = d2, nearest = &at[i];
                    }
                    if (nearest) p = p + (*nearest - p) * (f.lockSpeed * kStep);
                }
            } else {
                p = p + (f.rest - p) * pullBack;
            }
            spanPath[static_cast<std::size_t>(s - first)] = p;
            swept.take(p);
            if (path) path->push_back(p);
        }
        // What the blade touches along the span, step by step.
        const Bounds* reach = fc.reach.data() + static_cast<std::size_t>(first / kSpan) * fc.count;
        for (std::size_t i = 0; i < fc.count; ++i) {
            Probe& pr = probes[i];
            const Bounds& b = reach[i];
            if (b.empty() || swept.hi.x < b.lo.x || swept.lo.x > b.hi.x || swept.hi.y < b.lo.y || swept.lo.y > b.hi.y) {
                pr.inside = false;
                continue;
            }
            for (int s = first; s < last; ++s) {
                const std::size_t k = static_cast<std::size_t>(s) * fc.count + i;
                const bool in = fc.there[k] && overlaps(f.targets[i], fc.at[k],
                                                        spanPath[static_cast<std::size_t>(s - first)], f.bladeRadius);
                if (in && !pr.inside) ++pr.entries;
                if (in) ++pr.steps;
                pr.inside = in;
            }
        }
    }
}

float score(const Field& f, const std::vector<Probe>& probes) {
    float value = 0;
    const int blade = std::max(1, f.blade);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const Target& t = f.targets[i];
        const Probe& pr = probes[i];
        switch (t.kind) {
            case Kind::Enemy:
            case Kind::Bomb:
            case Kind::Star:
            case Kind::Block: {
                const int hits = t.kind == Kind::Block ? 2 * pr.entries : pr.entries;
                const int need = hitsToBeat(t.health, t.shield, blade);
                if (hits >= need)
                    value += t.worth;
                else
                    value += t.worth * kPartialShare * static_cast<float>(hits) / static_cast<float>(need);
                break;
            }
            case Kind::Boss:
            case Kind::Launcher: {
                const float total = static_cast<float>(std::max(1, t.health + t.shield));
                value += t.worth * std::min(1.0f, static_cast<float>(pr.steps * blade) / total);
                break;
            }
        }
    }
    return value;
}

}  // namespace

std::vector<P2> trace(const Field& f, P2 pull) {
    std::vector<Probe> probes;
    std::vector<P2> path;
    fly(f, forecast(f, stepsOf(f)), pull, probes, &path);
    return path;
}

P2 predict(const Target& t, float seconds) {
    const float k = engine::det::exp(-t.speed * seconds);
    P2 p = kDescentTarget + (t.pos - kDescentTarget) * k;
    p.y = std::max(p.y, t.floorY);
    return p;
}

float evaluate(const Field& f, P2 pull) {
    if (pull.length() < 1e-3f) return 0;
    std::vector<Probe> probes;
    fly(f, forecast(f, stepsOf(f)), pull, probes, nullptr);
    return score(f, probes);
}

Shot bestShot(const Field& f, const Box& screen) {
    // The longest pull along a direction whose end stays on the screen.
    auto reach = [&](P2 dir) {
        float t = 1e9f;
        auto limit = [&](float from, float d, float lo, float hi) {
            if (d > 1e-6f) t = std::min(t, (hi - from) / d);
            if (d < -1e-6f) t = std::min(t, (lo - from) / d);
        };
        limit(f.hero.x, dir.x, screen.centre.x - screen.half.x, screen.centre.x + screen.half.x);
        limit(f.hero.y, dir.y, screen.centre.y - screen.half.y, screen.centre.y + screen.half.y);
        return t;
    };
    // Past this, a pull gives the full power.
    const float full =
        std::sqrt(std::max(0.0f, f.fullPull * f.fullPull - f.pointerDepth * f.pointerDepth)) + kFullMargin;

    struct Candidate {
        float angle, length, value;
    };
    const Forecast fc = forecast(f, stepsOf(f));
    std::vector<Probe> probes;
    std::vector<Candidate> tried;
    auto tryPull = [&](float angle, float length) {
        const P2 dir{engine::det::cos(angle), engine::det::sin(angle)};
        const float most = reach(dir);
        if (length > most) return;
        const P2 pull = dir * length;
        fly(f, fc, pull, probes, nullptr);
        float value = score(f, probes);
        for (P2 before : f.fruitless)
            if ((before - pull).length() < kFruitlessNear) value *= kFruitlessShare;
        tried.push_back({angle, length, value});
    };
    constexpr float kDeg = 3.14159265f / 180;
    for (int a = 0; a < 360; a += kFullDegrees) {
        const P2 dir{engine::det::cos(a * kDeg), engine::det::sin(a * kDeg)};
        const float longest = std::min(kLongestPull, reach(dir));
        if (longest > full) tryPull(a * kDeg, longest);
    }
    for (float length = kShortestPull; length < full - kShortMargin; length += kPullStep)
        for (int a = 0; a < 360; a += kShortDegrees) tryPull(a * kDeg, length);
    if (tried.empty()) return {};

    // Look closer round the best few.
    // Ties are common: ranked alike on every platform (see portable_sort.hpp).
    content::portableSort(tried.begin(), tried.end(),
                          [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    const std::size_t keep = std::min(kRefined, tried.size());
    std::vector<Candidate> best(tried.begin(), tried.begin() + static_cast<std::ptrdiff_t>(keep));
    for (const Candidate& c : best) {
        if (c.length >= full) {
            for (float da : {-2.0f, 2.0f}) tryPull(c.angle + da * kDeg, c.length);
            continue;
        }
        for (float da : {-6.0f, -3.0f, 3.0f, 6.0f}) tryPull(c.angle + da * kDeg, c.length);
        for (float dl : {-0.12f, -0.06f, 0.06f, 0.12f})
            tryPull(c.angle, std::clamp(c.length + dl, kShortestRefined, full - kShortMargin));
    }
    const Candidate& top = *std::max_element(tried.begin(), tried.end(),
                                             [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    return {P2{engine::det::cos(top.angle), engine::det::sin(top.angle)} * top.length, top.value};
}

}  // namespace bot::aim
