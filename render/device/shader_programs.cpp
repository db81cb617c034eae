/*
 * Puts together the GLSL source of the renderer's programs from shared pieces of text. The voxel
 * vertex program and the lit, sky, water and cloud pixel programs share one list of interpolated
 * values, and those pixel programs also share their constant blocks and the background, colour and
 * fog functions. Lit, water and cloud pixels fade into the background that the sky program draws,
 * so a change to that function shows in all of them. The effect pair stands apart with its own
 * interface.
 */
#include "render/device/shader_programs.h"

#include "platform/gpu/context.h"

#include <string>

namespace gfx::shader_programs {

namespace {

// What HLSL defines and GLSL leaves open: saturate and max of a NaN give the
// bound, as Direct3D's min and max return the number.
const char* const guards = R"(
float sat(float x) { return x > 0.0 ? min(x, 1.0) : 0.0; }
vec3 sat(vec3 v) { return vec3(sat(v.x), sat(v.y), sat(v.z)); }
float max0(float x) { return x > 0.0 ? x : 0.0; }
)";

// VARYING is a placeholder that becomes out in the vertex program and in in the pixel programs, so
// both stages take their locations and types from one text.
const char* const voxelInterface = R"(
layout(location = 0) VARYING vec4 colour0;   // COLOR0
layout(location = 1) VARYING vec4 clip0;     // TEXCOORD0: the clip position again
layout(location = 2) VARYING vec3 viewNormal; // TEXCOORD1
layout(location = 3) VARYING vec3 viewLight;  // TEXCOORD2
layout(location = 4) VARYING vec3 viewPos;    // TEXCOORD3
)";

const char* const pixelConstants = R"(
layout(std140, binding = 16) uniform Sky { vec4 skyColor1; vec4 skyColor2; vec4 fogColor; vec4 sunColor; };
layout(std140, binding = 17) uniform FogDistance { float fogScale; };
layout(std140, binding = 18) uniform FogAngle { float fogGradientTranslation; };
layout(std140, binding = 19) uniform SunPos { vec4 sunPos; };
layout(std140, binding = 20) uniform Alpha { float alpha; };
layout(std140, binding = 21) uniform Shininess { float shininess; };
layout(location = 0) out vec4 target;

const vec3 luminance = vec3(0.299, 0.587, 0.114);

// The sky behind a pixel at normalised device (nx, ny); g is the shifted
// height the programs use again.
vec3 background(vec2 ndc, out float g)
{
    g = ndc.y + fogGradientTranslation;
    float t1 = sat(0.4 * g + 0.2);
    float s1 = t1 * t1 * (3.0 - 2.0 * t1);
    vec3 gradient = skyColor1.rgb + s1 * (skyColor2.rgb - skyColor1.rgb);
    vec3 horizon = 0.6 * fogColor.rgb + 0.4 * skyColor1.rgb;
    float t2 = sat(2.0 * g + 1.5);
    float s2 = t2 * t2 * (3.0 - 2.0 * t2);
    vec3 sky = horizon + s2 * (gradient - horizon);
    float dx = (sunPos.x - ndc.x) * sunPos.z;
    float dy = sunPos.y - g;
    float e = (1.0 - min(4.0 * (dx * dx + dy * dy), 1.0)) * sunPos.w;
    return sunColor.rgb + (1.0 - e * e * e * e) * (sky - sunColor.rgb);
}

vec3 finish(vec3 c)
{
    float m = dot(luminance, c);
    c = vec3(c.r, 0.65 * c.g + 0.35 * m, 0.65 * c.b + 0.35 * m);
    return 3.0 * c * c - 2.0 * c * c * c;
}

// log2(0) is left undefined by GLSL; the distance at the camera fogs nothing.
float fogAmountAt(float distance2)
{
    float z2 = distance2 * fogScale * fogScale;
    float p = 1.0 - 0.75 * exp2(-403.95462 * fogScale);
    float f = z2 > 0.0 ? min(1.0, exp2(p * log2(z2))) : 0.0;
    return f * f * (3.0 - 2.0 * f);
}

float fogAmount(vec3 v) { return fogAmountAt(dot(v, v)); }
)";

// The order matters: GLSL wants the version line first, the functions beside the constants call
// sat from the guards, and the body's main uses them all.
std::string pixelProgram(const std::string& body)
{
    std::string s = "#version 450 core\n";
    std::string inputs = voxelInterface;
    // Ends because the replacement no longer contains the word; 7 is its length.
    for (size_t at; (at = inputs.find("VARYING")) != std::string::npos;)
        inputs.replace(at, 7, "in");
    return s + guards + inputs + pixelConstants + body;
}

} // namespace

// The variants differ only in the text that defines light. It is spliced into main after face, p
// and base exist and before the colouring reads light, so both versions must declare it.
std::string voxelVertex(bool pointLights)
{
    std::string outputs = voxelInterface;
    for (size_t at; (at = outputs.find("VARYING")) != std::string::npos;)
        outputs.replace(at, 7, "out");
    // The point lights' sum, or nothing: with every radius at 0 or below
    // (or not a number) the loop adds exactly nothing, and a software
    // rasterizer's vertex stage would still pay for all ten lights.
    const char* const points = pointLights ? R"(
    vec4 wp = worldMatrix * p;
    vec3 nw = worldNormals[face].xyz;
    vec3 points = vec3(0.0);
    for (int i = 0; i < 10; ++i) {
        float r = pointLightPositions[i].w;
        if (r > 0.0) {
            vec3 d = wp.xyz - pointLightPositions[i].xyz;
            float dd = dot(d, d);
            float a = 1.0 - min(dd / (r * r), 1.0);
            // At the light itself the direction is undefined: the lower bound.
            float facing = -4.0 * dot(nw, d / sqrt(dd));
            float q = facing >= 0.3 ? min(facing, 1.0) : 0.3;
            points += q * a * a * pointLightColors[i].rgb;
        }
    }
    vec3 light = sat(base + points);
)" : R"(
    vec3 light = sat(base);
)";
    // POSITION is scaled back up by 255: a face byte of 3 gives 3.5 after the added half and is
    // cut to 3, so slight rounding error does no harm. The Faces block must match FaceTerms: 64 +
    // 16 + 96 + 96 = 272 bytes. COLOR.a dims the direct light but not the ambient. A negative glow
    // reduces the vertex colour to its luminance, and a glow of 1 replaces the lit colour with the
    // unlit one.
    return std::string("#version 450 core\n") + guards + outputs + R"(
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 COLOR;
layout(std140, binding = 0) uniform Proj { layout(row_major) mat4 projMatrix; };
layout(std140, binding = 1) uniform View { layout(row_major) mat4 viewMatrix; };
layout(std140, binding = 2) uniform World { layout(row_major) mat4 worldMatrix; };
layout(std140, binding = 3) uniform Material { vec4 materialColor; };
layout(std140, binding = 4) uniform PointLights { vec4 pointLightPositions[10]; vec4 pointLightColors[10]; };
layout(std140, binding = 5) uniform Light { vec4 lightFrontColor; vec4 lightBackColor; vec4 lightDirection; };
layout(std140, binding = 6) uniform Ambient { vec4 ambientColor; };
layout(std140, binding = 7) uniform White { float white; };
layout(std140, binding = 8) uniform DepthOffset { float depthOffset; };
layout(std140, binding = 9) uniform Glow { float glow; };
// What every vertex of a draw shares, worked out once for the draw: the view
// times the world, the light's direction in view space, and for each of the
// six face directions its world normal with the light's slope (w) and its
// view normal with the sky's share (w).
layout(std140, binding = 10) uniform Faces {
    layout(row_major) mat4 viewWorldMatrix;
    vec4 viewLightDirection;
    vec4 worldNormals[6];
    vec4 viewNormals[6];
};

const vec3 luminance = vec3(0.299, 0.587, 0.114);

// The face's direction code to its index in the per-face terms: every
// code past the five named ones points down.
int faceIndex(float code)
{
    return min(int(code * 255.0 + 0.5), 5);
}

void main()
{
    int face = faceIndex(POSITION.w);
    vec4 p = vec4(255.0 * POSITION.xyz, 1.0);
    vec4 v = viewWorldMatrix * p;
    vec4 clip = projMatrix * v;
    clip.z = clip.z - depthOffset;

    float f = worldNormals[face].w;
    float h = viewNormals[face].w;
    vec3 direct = sat(f * lightFrontColor.rgb + h * lightBackColor.rgb);
    vec3 base = direct * (COLOR.a * materialColor.a) + h * ambientColor.rgb;

)" + points + R"(
    vec3 c = 2.0 * COLOR.rgb;
    float lum = dot(luminance, c);
    float s = clamp(1.0 + 0.5 * (ambientColor.a - light.g), 1.0, 2.0);
    vec3 coloured = clamp(s * c + (1.0 - s) * lum, 0.0, 2.0);
    if (glow < 0.0)
        coloured = vec3(lum);
    vec3 o = light * materialColor.rgb * coloured;
    if (glow > 0.0)
        o = o + glow * (c * materialColor.rgb - o);

    colour0 = vec4(sat(o + white * (1.0 - o)), COLOR.a);
    gl_Position = clip;
    clip0 = clip;
    viewNormal = viewNormals[face].xyz;
    viewLight = viewLightDirection.xyz;
    viewPos = v.xyz;
}
)";
}

// The flags are independent, giving four programs. Either opening of main must define ndc and
// distance2, which the shared rest reads. From the window, 1 / gl_FragCoord.w is clip w, which
// depthScale turns into view depth: q = (0.5, 0) at depth 10 gives 1.25 × 100 = 125, the squared
// length of (5, 0, 10).
std::string litPixel(bool shiny, bool fromWindow)
{
    // The shine, or nothing: a software rasteriser works out both sides of a
    // branch for every pixel, even one every pixel of a draw takes alike, so
    // the matt program leaves out the shine's cosine and its normal.
    const char* const shine = shiny ? R"(
    if (shininess > 0.0)
        c = c * (1.0 + 0.3 * cos(2.0 * (viewNormal.x + viewNormal.y) + 10.0 * g + 5.0 * ndc.x));
)" : "";
    // Where the pixel lies: interpolated, or worked out from its window
    // position under a perspective projection. Every input interpolated costs
    // the software rasteriser's setup of each triangle, on the thread that
    // draws, where a long view spends most of its frame.
    const std::string place = fromWindow ? R"(
layout(std140, binding = 22) uniform ViewRay { vec2 raySlope; vec2 rayOffset; float depthScale; };
layout(std140, binding = )" + std::to_string(platform::gpu::windowBinding) + R"() uniform Window { vec4 windowToNdc; };

void main()
{
    vec2 ndc = gl_FragCoord.xy * windowToNdc.xy + windowToNdc.zw;
    vec2 q = ndc * raySlope + rayOffset;
    float depth = depthScale / gl_FragCoord.w;
    float distance2 = (dot(q, q) + 1.0) * depth * depth;
)" : R"(
void main()
{
    vec2 ndc = clip0.xy / clip0.w;
    float distance2 = dot(viewPos, viewPos);
)";
    // The shine follows background because it reads g. Fog then takes two steps, f of the way to
    // fogColor and f⁴ of the way to bg: f = 0.5 adds only 1/16 of the background, while f = 1
    // leaves nothing else, so far geometry merges with the sky.
    return pixelProgram(place + R"(
    float g;
    vec3 bg = background(ndc, g);
    vec3 c = colour0.rgb;
)" + shine + R"(
    float lum = dot(luminance, c);
    float k = 1.0 + 0.25 * (1.0 - lum);
    c = k * c + (1.0 - k) * lum;
    float f = fogAmountAt(distance2);
    c = c + f * (fogColor.rgb - c);
    c = sat(c + f * f * f * f * (bg - c));
    target = vec4(finish(c), alpha);
}
)");
}

// Saturates before finish, as the lit program does, so that fully fogged surfaces match the sky's
// colour.
std::string skyPixel()
{
    return pixelProgram(R"(
void main()
{
    float g;
    vec3 bg = sat(background(clip0.xy / clip0.w, g));
    target = vec4(finish(bg), 1.0);
}
)");
}

// Water grows opaque with distance: 0.75 + d² × 0.000025 reaches 1 at d = 100 and is capped there,
// before alpha scales it. The background comes in by f³, sooner than the lit program's f⁴.
std::string waterPixel()
{
    return pixelProgram(R"(
void main()
{
    float g;
    vec3 bg = background(clip0.xy / clip0.w, g);
    float t3 = sat(g + 1.0);
    float s3 = 0.8 * t3 * t3 * (3.0 - 2.0 * t3);
    vec3 reflection = skyColor1.rgb + s3 * (skyColor2.rgb - skyColor1.rgb);
    vec3 r = normalize(2.0 * dot(viewLight, viewNormal) * viewNormal - viewLight);
    vec3 v = normalize(viewPos);
    float specular = max0(dot(r, -v));
    vec3 c = sat(colour0.b * reflection + 0.25 * skyColor1.rgb * specular);
    float a = min(1.0, 0.75 + min(1.0, dot(viewPos, viewPos) * 0.000025)) * alpha;
    float f = fogAmount(viewPos);
    c = c + f * (fogColor.rgb - c);
    c = sat(c + f * f * f * (bg - c));
    target = vec4(finish(c), a);
}
)");
}

// Clouds skip fogColor and fade straight to the background on a curve of their own: u = 0.5 gives
// u³ = 0.125 and f = 1 − 0.875², about 0.23. The max keeps negative input out of the square root.
std::string cloudPixel()
{
    return pixelProgram(R"(
void main()
{
    float g;
    vec3 bg = background(clip0.xy / clip0.w, g);
    vec3 c = sqrt(max(colour0.rgb, vec3(0.0)));
    float lum = dot(luminance, c);
    float k = 1.0 + 0.25 * (1.0 - lum);
    c = k * c + (1.0 - k) * lum;
    float u = sat(dot(viewPos, viewPos) * fogScale * fogScale);
    float f = 1.0 - (1.0 - u * u * u) * (1.0 - u * u * u);
    c = sat(c + f * (bg - c));
    target = vec4(finish(c), alpha);
}
)");
}

// Location 1 carries the texture coordinate here but the clip position in the voxel interface, so
// this program pairs with effectPixel alone.
std::string effectVertex()
{
    return R"(#version 450 core
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 COLOR;
layout(location = 2) in vec2 TEXCOORD;
layout(std140, binding = 0) uniform Proj { layout(row_major) mat4 projMatrix; };
layout(std140, binding = 1) uniform View { layout(row_major) mat4 viewMatrix; };
layout(std140, binding = 2) uniform World { layout(row_major) mat4 worldMatrix; };
layout(location = 0) out vec4 colour0;
layout(location = 1) out vec2 texcoord0;
void main()
{
    gl_Position = projMatrix * (viewMatrix * (worldMatrix * POSITION));
    colour0 = COLOR;
    texcoord0 = TEXCOORD;
}
)";
}

// Binding 16 holds the texture switch here but the sky colours in the voxel pixel programs, so the
// buffer bound there has to change with the program.
std::string effectPixel()
{
    return R"(#version 450 core
layout(location = 0) in vec4 colour0;
layout(location = 1) in vec2 texcoord0;
layout(std140, binding = 16) uniform EffectTexture { uint textureEnabled; };
layout(binding = 0) uniform sampler2D tex;
layout(location = 0) out vec4 target;
void main()
{
    target = textureEnabled != 0u ? texture(tex, texcoord0) * colour0 : colour0;
}
)";
}

} // namespace gfx::shader_programs
