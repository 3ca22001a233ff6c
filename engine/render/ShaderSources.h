/*
 * Holds the GLSL bodies for meshes, skinned meshes, the sky, particles and UI, without a version
 * line or the default float precision that ES fragment shaders need, so a header must go in front.
 * Stages pair up by the names of their outputs and inputs: both mesh vertex stages write vWorld,
 * vNormal, vUv and vColor and can share MESH_FRAGMENT. Attribute locations are fixed in the text,
 * so vertex layouts must use the same numbers.
 */
#pragma once

// GLSL shared by OpenGL ES 3.0 and OpenGL 3.3 core; ShaderProgram adds the version line.
namespace Engine::ShaderSources {

// The model and normal matrices arrive as attribute columns, so they can differ per instance
// without a uniform change. uTextureST scales by xy, then shifts by zw. There is no colour
// attribute here, so vColor is set to white, which leaves the fragment stage's product unchanged.
inline constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec4 uTextureST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uTextureST.xy + uTextureST.zw;
    vColor = vec4(1.0);
    gl_Position = uViewProj * world;
}
)";

// The mesh shader's vertex stage with linear-blend skinning; GpuResources puts "#define MAX_BONES n" in front.
// Each bone is three rows of an affine map from the bind pose to the model space; the rows are blended by the
// weights and applied once. Normals take the blended map's linear part, exact for bones that only turn, move
// and scale evenly.
inline constexpr const char* SKINNED_MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in uvec4 aBones;
layout(location = 12) in vec4 aWeights;
uniform mat4 uViewProj;
uniform vec4 uTextureST;
uniform vec4 uBones[3 * MAX_BONES];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    ivec4 b = ivec4(aBones) * 3;
    vec4 r0 = aWeights.x * uBones[b.x] + aWeights.y * uBones[b.y] + aWeights.z * uBones[b.z] +
              aWeights.w * uBones[b.w];
    vec4 r1 = aWeights.x * uBones[b.x + 1] + aWeights.y * uBones[b.y + 1] + aWeights.z * uBones[b.z + 1] +
              aWeights.w * uBones[b.w + 1];
    vec4 r2 = aWeights.x * uBones[b.x + 2] + aWeights.y * uBones[b.y + 2] + aWeights.z * uBones[b.z + 2] +
              aWeights.w * uBones[b.w + 2];
    vec4 p = vec4(aPosition, 1.0);
    vec3 skinned = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    vec3 n = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(skinned, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * n;
    vUv = aUv * uTextureST.xy + uTextureST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Back faces flip the normal so that they are lit from the side that is seen; uLightDir must be a
// unit vector towards the light. Fog is linear from uFog.x to uFog.y and on when uFog.z is above
// 0.5: from 10 to 50, a point 20 away keeps (50 - 20) / 40 = 0.75 of its colour. The 1e-4 floor
// avoids dividing by 0 when both distances are equal.
inline constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uVertexColors;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
    vec4 albedo = uColor * mix(vec4(1.0), vColor, uVertexColors) * texture(uTexture, vUv);
    vec3 c = albedo.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing)
            n = -n;
        c *= uAmbient + uLightColor * max(dot(n, uLightDir), 0.0);
    }
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        c = mix(uFogColor.rgb, c, f);
    }
    oColor = vec4(c, albedo.a);
}
)";

// Needs no vertex attributes: ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the whole screen. With z equal to w its depth is that of the far plane.
// vDir is left unnormalized so that it interpolates linearly to the right direction at each pixel.
inline constexpr const char* SKY_VERTEX = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Samples a latitude-longitude panorama after turning the direction about the y axis by uRotation
// radians. Unturned, +z falls on u 0.5 and +x on u 0.75; straight up is v 0 and straight down v 1.
// The clamp keeps rounding from pushing acos out of its domain.
inline constexpr const char* SKY_FRAGMENT = R"(
in vec3 vDir;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uRotation;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float s = sin(uRotation);
    float c = cos(uRotation);
    d = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    float u = atan(d.x, d.z) / 6.2831853 + 0.5;
    float v = acos(clamp(d.y, -1.0, 1.0)) / 3.14159265;
    oColor = vec4(uColor.rgb * texture(uTexture, vec2(u, v)).rgb, 1.0);
}
)";

// There is no model matrix, so positions must already be in world space.
inline constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Unlit, with the same linear fog as MESH_FRAGMENT. Fog changes only rgb, so a particle's alpha is
// the same at any distance.
inline constexpr const char* PARTICLE_FRAGMENT = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        c.rgb = mix(uFogColor.rgb, c.rgb, f);
    }
    oColor = c;
}
)";

// UI items: screen pixels (or world units) through one matrix. aMode 0 multiplies the colour by the texture, 1 takes
// coverage from a signed distance image in the texture's alpha (glyphs), 2 draws the plain colour.
inline constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// uDistanceStep is the change in alpha per texel of distance, so dividing by it and by the texels
// per pixel gives the distance to the edge in screen pixels. With a step of 0.1 and 0.5 texels per
// pixel, alpha 128/255 covers 0.5 and alpha 0.025 higher covers 1. The modes are split at 0.5 and
// 1.5 because vMode is an interpolated float.
inline constexpr const char* UI_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTexture;
uniform float uDistanceStep;
out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    // Texels per screen pixel, taken outside the branches so that the derivatives are defined.
    vec2 size = vec2(textureSize(uTexture, 0));
    float texels = 0.5 * (length(dFdx(vUv) * size) + length(dFdy(vUv) * size));
    vec4 c = vColor;
    if (vMode < 0.5) {
        c *= t;
    } else if (vMode < 1.5) {
        float pixels = (t.a - 128.0 / 255.0) / max(uDistanceStep * texels, 1e-5);
        c.a *= clamp(pixels + 0.5, 0.0, 1.0);
    }
    oColor = c;
}
)";

} // namespace Engine::ShaderSources
