// Shader bodies, written once for desktop GLSL 3.30 and GLSL ES 3.00: the
// prelude (gl.hpp) supplies the version line and, for ES, the precision.
#pragma once

namespace engine::gfx::shaders {

// Meshes, drawn in instances: one directional light plus ambient, the glow
// added on top, an optional repeating texture with offset and scale. Each
// instance carries its own transform and material values; a draw shares the
// mesh and the texture.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iMvp0;
layout(location = 4) in vec4 iMvp1;
layout(location = 5) in vec4 iMvp2;
layout(location = 6) in vec4 iMvp3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iUvTransform;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iGlowLit;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vGlowLit;
void main() {
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = iColor;
    vGlowLit = iGlowLit;
    gl_Position = mat4(iMvp0, iMvp1, iMvp2, iMvp3) * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vGlowLit;
uniform int uTextured;
uniform vec3 uLightDir;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    vec3 c = base.rgb;
    if (vGlowLit.a > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        c *= 0.45 + 0.65 * diffuse;
    }
    fragColor = vec4(c + vGlowLit.rgb, base.a);
}
)";

// The interface and all text: pixel positions with a depth, a colour, and
// either an image (rounded by a corner radius) or a glyph's coverage, alone
// or over its shadow and outline.
inline constexpr const char* kFlatVertex = R"(
layout(location = 0) in highp vec4 aRect;
layout(location = 1) in highp vec4 aUvs;
layout(location = 2) in vec4 aColor;
layout(location = 3) in highp vec4 aShape;
layout(location = 4) in vec3 aDepthParams;
layout(location = 5) in vec4 aShadow;
layout(location = 6) in vec4 aOutline;
layout(location = 7) in vec2 aDeco;
layout(location = 8) in highp vec4 aStep;
layout(location = 9) in highp vec4 aNearA;
layout(location = 10) in highp vec4 aNearB;
uniform vec2 uScreen;
out highp vec2 vUv;
out vec4 vColor;
out highp vec4 vShape;
out vec2 vParams;
flat out vec4 vShadow;
flat out vec4 vOutline;
flat out vec2 vDeco;
flat out highp vec4 vStep;
flat out highp vec4 vNearA;
flat out highp vec4 vNearB;
void main() {
    // One instance a quad; its corners from the vertex's number.
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    highp vec2 pos = mix(aRect.xy, aRect.zw, corner);
    vUv = mix(aUvs.xy, aUvs.zw, corner);
    vColor = aColor;
    // An image's shape is its centre and half size: the corner's offset from
    // the centre runs across it.
    vShape = aDepthParams.z < 0.5 ? vec4(pos - aShape.xy, aShape.zw) : aShape;
    vParams = aDepthParams.yz;
    vShadow = aShadow;
    vOutline = aOutline;
    vDeco = aDeco;
    vStep = aStep;
    vNearA = aNearA;
    vNearB = aNearB;
    gl_Position = vec4(pos / uScreen * 2.0 - 1.0, aDepthParams.x, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(
in highp vec2 vUv;
in vec4 vColor;
in highp vec4 vShape;
in vec2 vParams;
flat in vec4 vShadow;
flat in vec4 vOutline;
flat in vec2 vDeco;
flat in highp vec4 vStep;
flat in highp vec4 vNearA;
flat in highp vec4 vNearB;
uniform sampler2D uImage;
uniform sampler2D uGlyphs;
out vec4 fragColor;
// A glyph's coverage at `uv`, nothing outside its atlas rect.
float coverage(highp vec2 uv, highp vec4 rect) {
    if (uv.x < rect.x || uv.y < rect.y || uv.x > rect.z || uv.y > rect.w) return 0.0;
    return texture(uGlyphs, uv).r;
}
const vec2 kRing[8] = vec2[8](vec2(-1.0, -1.0), vec2(-1.0, 0.0), vec2(-1.0, 1.0), vec2(0.0, -1.0),
                              vec2(0.0, 1.0), vec2(1.0, -1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
// What the shadow and outline keep of themselves over an earlier glyph's body
// of coverage `c`. With an outline, none: that glyph's own outline lies under
// all its edge already, and drawing this one's over it would eat into it.
float keep(float c) {
    return vDeco.x > 0.0 ? (c > 0.0 ? 0.0 : 1.0) : 1.0 - c;
}
void main() {
    if (vParams.y > 1.5) {
        // The glyph's shadow, then its outline as eight copies round it, laid
        // over each other as blending them one by one would (colour
        // premultiplied in c, what shows through in t), then the glyph itself.
        // The atlas holds the glyph at the size drawn: a texel a pixel, rows down.
        highp vec2 perPixel = vec2(1.0, -1.0) / vec2(textureSize(uGlyphs, 0));
        vec3 c = vec3(0.0);
        float t = 1.0;
        if (vShadow.a > 0.0) {
            float a = vShadow.a * coverage(vUv - vec2(vDeco.y, -vDeco.y) * perPixel, vShape);
            c = c * (1.0 - a) + vShadow.rgb * a;
            t *= 1.0 - a;
        }
        if (vOutline.a > 0.0 && vDeco.x > 0.0) {
            for (int i = 0; i < 8; ++i) {
                float a = vOutline.a * coverage(vUv - kRing[i] * vDeco.x * perPixel, vShape);
                c = c * (1.0 - a) + vOutline.rgb * a;
                t *= 1.0 - a;
            }
        }
        // None of it over the bodies of the glyphs drawn before this one.
        float k = keep(coverage(vUv + vStep.xy, vNearA)) * keep(coverage(vUv + vStep.zw, vNearB));
        c *= k;
        float under = (1.0 - t) * k;
        float body = vColor.a * coverage(vUv, vShape);
        c = vColor.rgb * body + c * (1.0 - body);
        float alpha = body + under * (1.0 - body);
        if (alpha <= 0.0) discard;
        fragColor = vec4(c / alpha, alpha);
        return;
    }
    if (vParams.y > 0.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r);
        return;
    }
    vec4 c = vColor * texture(uImage, vUv);
    float r = vParams.x;
    if (r > 0.0) {
        vec2 q = abs(vShape.xy) - (vShape.zw - vec2(r));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// One triangle over the whole target, for the passes that copy a frame.
inline constexpr const char* kScreenVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The finished frame onto the window, the nearest pixel of the frame for each
// of the window's (as a blit with GL_NEAREST picks it).
inline constexpr const char* kPresentFragment = R"(
uniform sampler2D uFrame;
uniform highp vec2 uScale;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy * uScale), 0);
}
)";

// Desktop only: the multisampled scene resolved to one colour a pixel, the
// mean of its samples, into the frame or straight onto the window (picking
// the nearest pixel of the frame, as the present pass does).
inline constexpr const char* kResolveFragment = R"(
uniform sampler2DMS uScene;
uniform int uSamples;
uniform highp vec2 uScale;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy * uScale);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i) sum += texelFetch(uScene, p, i);
    fragColor = sum / float(uSamples);
}
)";

}  // namespace engine::gfx::shaders
