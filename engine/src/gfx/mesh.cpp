// Mesh storage and the shared primitives.
#include <engine/mesh.hpp>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};

struct Builder {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> i;

    std::uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
        v.push_back({p, n, uv});
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { i.insert(i.end(), {a, b, c}); }
    // A quad a-b-c-d counter-clockwise seen from the side `n` points to.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        auto ia = add(a, n, {0, 0}), ib = add(b, n, {1, 0}), ic = add(c, n, {1, 1}), id = add(d, n, {0, 1});
        tri(ia, ib, ic);
        tri(ia, ic, id);
    }
    // A flat fan around `centre` in the x-y plane at depth z, facing -z (the
    // camera) or +z; `outline` counter-clockwise seen from -z.
    void fan(const std::vector<Vec2>& outline, float z, bool facingCamera) {
        Vec3 n{0, 0, facingCamera ? -1.0f : 1.0f};
        Vec2 m{};
        for (auto& p : outline) m = {m.x + p.x, m.y + p.y};
        m = {m.x / static_cast<float>(outline.size()), m.y / static_cast<float>(outline.size())};
        auto c = add({m.x, m.y, z}, n, {m.x + 0.5f, m.y + 0.5f});
        std::uint32_t first = static_cast<std::uint32_t>(v.size());
        for (auto& p : outline) add({p.x, p.y, z}, n, {p.x + 0.5f, p.y + 0.5f});
        auto count = static_cast<std::uint32_t>(outline.size());
        for (std::uint32_t k = 0; k < count; ++k) {
            std::uint32_t a = first + k, b = first + (k + 1) % count;
            // The camera looks along +z with x to the right and y up, so an
            // outline counter-clockwise in x-y is counter-clockwise on screen.
            if (facingCamera)
                tri(c, a, b);
            else
                tri(c, b, a);
        }
    }
    MeshRef done() { return Mesh::create(std::move(v), std::move(i)); }
    // Fans facing the camera first, then the same fans facing away.
    MeshRef twoFaced(std::vector<Mesh::Coarser> coarser = {}) {
        const std::size_t front = i.size() / 2;
        return Mesh::create(std::move(v), std::move(i), std::move(coarser), front);
    }
};

// The largest radius in pixels at which a circle of `steps` straight edges
// stays within half a pixel of the true one: r (1 - cos(pi / steps)) <= 0.5.
float faithfulUpTo(int steps) { return 0.5f / (1.0f - std::cos(kPi / static_cast<float>(steps))); }

// One mesh per key for the program's life: primitives are asked for by every
// copy of a template, and meshes never change.
template <class Key>
MeshRef shared(std::map<Key, MeshRef>& made, const Key& key, const std::function<MeshRef()>& make) {
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    return made.emplace(key, make()).first->second;
}

std::vector<Vec2> circle(int segments, float r) {
    std::vector<Vec2> out;
    for (int k = 0; k < segments; ++k) {
        float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}
}  // namespace

MeshRef Mesh::create(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::vector<Coarser> coarser,
                     std::size_t frontIndices) {
    assert(indices.size() % 3 == 0 && "a mesh is a list of triangles");
    assert((frontIndices == 0 || (frontIndices % 3 == 0 && 2 * frontIndices == indices.size())) &&
           "a flat mesh's two faces have as many triangles each");
    auto m = std::shared_ptr<Mesh>(new Mesh());
    for (auto idx : indices) {
        assert(idx < vertices.size() && "mesh index out of range");
        (void)idx;
    }
    if (!vertices.empty()) {
        m->min_ = m->max_ = vertices.front().position;
        for (auto& vx : vertices) {
            m->min_ = {std::min(m->min_.x, vx.position.x), std::min(m->min_.y, vx.position.y),
                       std::min(m->min_.z, vx.position.z)};
            m->max_ = {std::max(m->max_.x, vx.position.x), std::max(m->max_.y, vx.position.y),
                       std::max(m->max_.z, vx.position.z)};
        }
    }
    for (auto& vx : vertices) m->radius_ = std::max(m->radius_, vx.position.length());
    m->vertices_ = std::move(vertices);
    m->indices_ = std::move(indices);
    m->coarser_ = std::move(coarser);
    m->front_ = frontIndices;
    m->id_ = nextMeshId++;
    return m;
}

namespace meshes {

// The camera looks along +z with x to the right and y up, so seen from a
// face's outside its corners run counter-clockwise (GL's front face) when
// (b - a) x (c - a) points against the face normal.
MeshRef cube() {
    static const MeshRef mesh = [] {
        Builder b;
        const float h = 0.5f;
        auto face = [&](Vec3 n, Vec3 u, Vec3 w) {
            // u x w = n, so walk w first, then u.
            Vec3 c = n * h;
            b.quad(c - w * h - u * h, c + w * h - u * h, c + w * h + u * h, c - w * h + u * h, n);
        };
        face({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        face({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
        face({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
        face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
        face({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
        return b.done();
    }();
    return mesh;
}

MeshRef quad() {
    static const MeshRef mesh = [] {
        Builder b;
        b.fan({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0, true);
        b.fan({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0, false);
        return b.twoFaced();
    }();
    return mesh;
}

namespace {
MeshRef buildDisc(int segments, std::vector<Mesh::Coarser> coarser) {
    Builder b;
    auto outline = circle(segments, 0.5f);
    b.fan(outline, 0, true);
    b.fan(outline, 0, false);
    return b.twoFaced(std::move(coarser));
}
}  // namespace

MeshRef disc(int segments) {
    segments = std::max(3, segments);
    static std::map<int, MeshRef> made;
    return shared<int>(made, segments, [segments] {
        std::vector<Mesh::Coarser> coarser;
        for (int s : {segments * 2 / 3, segments / 2, segments / 3})
            if (s >= 6 && s < segments)
                coarser.push_back({faithfulUpTo(s), buildDisc(s, {})});  // two thirds, a half, a third
        return buildDisc(segments, std::move(coarser));
    });
}

namespace {
MeshRef buildSphere(int rings, int segments, std::vector<Mesh::Coarser> coarser) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float th = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            b.add(n * 0.5f, n,
                  {static_cast<float>(s) / static_cast<float>(segments),
                   1.0f - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            b.tri(at(r, s), at(r + 1, s + 1), at(r, s + 1));
            b.tri(at(r, s), at(r + 1, s), at(r + 1, s + 1));
        }
    return Mesh::create(std::move(b.v), std::move(b.i), std::move(coarser));
}
}  // namespace

MeshRef sphere(int rings, int segments) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    static std::map<std::pair<int, int>, MeshRef> made;
    return shared<std::pair<int, int>>(made, {rings, segments}, [rings, segments] {
        // Rings and segments both thinned by the same share; the coarser of
        // the two steps (a ring spans half a turn) bounds the outline.
        std::vector<Mesh::Coarser> coarser;
        const std::pair<int, int> shares[] = {{2, 3}, {1, 2}, {1, 3}};
        for (auto [num, den] : shares) {
            int s = segments * num / den, r = rings * num / den;
            if (s < 6 || r < 3 || s >= segments) continue;
            coarser.push_back({faithfulUpTo(std::min(s, 2 * r)), buildSphere(r, s, {})});
        }
        return buildSphere(rings, segments, std::move(coarser));
    });
}

namespace {
MeshRef buildCylinder(int segments);
}

MeshRef cylinder(int segments) {
    segments = std::max(3, segments);
    static std::map<int, MeshRef> made;
    return shared<int>(made, segments, [segments] { return buildCylinder(segments); });
}

namespace {
MeshRef buildCylinder(int segments) {
    Builder b;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        float u0 = static_cast<float>(s) / static_cast<float>(segments),
              u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        auto i0 = b.add(n0 * 0.5f + Vec3{0, -0.5f, 0}, n0, {u0, 0});
        auto i1 = b.add(n1 * 0.5f + Vec3{0, -0.5f, 0}, n1, {u1, 0});
        auto i2 = b.add(n1 * 0.5f + Vec3{0, 0.5f, 0}, n1, {u1, 1});
        auto i3 = b.add(n0 * 0.5f + Vec3{0, 0.5f, 0}, n0, {u0, 1});
        b.tri(i0, i1, i2);
        b.tri(i0, i2, i3);
    }
    for (float y : {0.5f, -0.5f}) {
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        auto c = b.add({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            auto p0 = b.add({std::cos(a0) * 0.5f, y, std::sin(a0) * 0.5f}, n,
                            {std::cos(a0) * 0.5f + 0.5f, std::sin(a0) * 0.5f + 0.5f});
            auto p1 = b.add({std::cos(a1) * 0.5f, y, std::sin(a1) * 0.5f}, n,
                            {std::cos(a1) * 0.5f + 0.5f, std::sin(a1) * 0.5f + 0.5f});
            if (y > 0)
                b.tri(c, p0, p1);
            else
                b.tri(c, p1, p0);
        }
    }
    return b.done();
}
}  // namespace

MeshRef prism(const std::vector<Vec2>& outline, float depth) {
    assert(outline.size() >= 3 && "a prism needs an outline of three points or more");
    Builder b;
    const float half = depth * 0.5f;
    b.fan(outline, -half, true);
    b.fan(outline, half, false);
    auto n = outline.size();
    for (std::size_t k = 0; k < n; ++k) {
        Vec2 p = outline[k], q = outline[(k + 1) % n];
        Vec3 edge{q.x - p.x, q.y - p.y, 0};
        Vec3 normal = Vec3{edge.y, -edge.x, 0}.normalized();
        b.quad({p.x, p.y, -half}, {p.x, p.y, half}, {q.x, q.y, half}, {q.x, q.y, -half}, normal);
    }
    return b.done();
}

MeshRef flat(const std::vector<std::vector<Vec2>>& parts) {
    Builder b;
    for (bool front : {true, false})
        for (auto& outline : parts) {
            assert(outline.size() >= 3 && "a flat shape needs outlines of three points or more");
            b.fan(outline, 0, front);
        }
    return b.twoFaced();
}

}  // namespace meshes
}  // namespace engine
