/*
 * Holds the GLSL text of one vertex program and the two pixel programs that can follow it, and
 * hands out all three. The vertex program stretches a vertex in the widget's bind space when
 * deformation is on, then applies the world matrix, the fixed shift and the projection. It passes
 * on the tinted colour and two texture coordinates: the mask's in xy, taken from the deformed
 * position before the world matrix, and the object's in zw, taken from POSITION.zw. Vertex
 * bindings 0 to 11 follow the order of ConstantSlot, and pixel bindings start at 16, so a
 * reordered slot needs the same change here.
 */
#include "quoral/d3d11/library_shaders.h"

namespace quoral {

namespace {

// Matrices arrive a row a register; bools and ints in the first word.
constexpr const char* vertexSource = R"(#version 450 core
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 COLOR;
layout(std140, binding = 0) uniform Proj { layout(row_major) mat4 projMatrix; };
layout(std140, binding = 1) uniform World { layout(row_major) mat4 worldMatrix; };
layout(std140, binding = 2) uniform Mask { layout(row_major) mat4 maskMatrix; };
layout(std140, binding = 3) uniform Texture { layout(row_major) mat4 textureMatrix; };
layout(std140, binding = 4) uniform WidgetDeformationEnabled { int widgetDeformationEnabled; };
layout(std140, binding = 5) uniform WidgetBindMatrix { layout(row_major) mat4 widgetBindMatrix; };
layout(std140, binding = 6) uniform InverseWidgetBindMatrix { layout(row_major) mat4 inverseWidgetBindMatrix; };
layout(std140, binding = 7) uniform WidgetBindPos { vec4 widgetBindPos; };
layout(std140, binding = 8) uniform WidgetBindSize { vec4 widgetBindSize; };
layout(std140, binding = 9) uniform DeformedWidgetPos { vec4 deformedWidgetPos; };
layout(std140, binding = 10) uniform DeformedWidgetSize { vec4 deformedWidgetSize; };
layout(std140, binding = 11) uniform BaseColor { vec4 baseColor; };
layout(location = 0) out vec4 colour;
layout(location = 1) out vec4 texcoords;

float stretch(float b, float pos, float size, float deformedPos, float deformedSize)
{
    float t = b < pos ? 0.0 : (b < pos + size ? (b - pos) / size : 1.0);
    return b + deformedPos - pos + t * (deformedSize - size);
}

void main()
{
    vec4 v = vec4(POSITION.x, POSITION.y, 0.0, 1.0);
    if (widgetDeformationEnabled != 0) {
        vec4 b = widgetBindMatrix * v;
        float x = stretch(b.x, widgetBindPos.x, widgetBindSize.x, deformedWidgetPos.x, deformedWidgetSize.x);
        float y = stretch(b.y, widgetBindPos.y, widgetBindSize.y, deformedWidgetPos.y, deformedWidgetSize.y);
        v = inverseWidgetBindMatrix * vec4(x, y, b.z, b.w);
    }
    vec4 w = worldMatrix * v;
    // A fixed sub-pixel shift of everything the library draws.
    w.x -= 0.135;
    w.y -= 0.135;
    gl_Position = projMatrix * w;
    colour = COLOR * baseColor;
    texcoords = vec4((maskMatrix * v).xy, (textureMatrix * vec4(POSITION.z, POSITION.w, 0.0, 1.0)).xy);
}
)";

// The object texture is applied first, so the mask acts on the tinted and adjusted colour.
// Saturation, brightness and contrast run in that order, and a value of 1 skips its step; the
// result is capped at 1 before textureOpacity mixes it in, where 0 leaves the plain colour. The
// mask's colour is divided by its alpha, so a stored 0.25 at alpha 0.5 counts as 0.5; at alpha 0
// the division is skipped, as it would divide by zero. Filter values other than 0, 1 and 2 take
// the last branch, which changes alpha only.
constexpr const char* pixelSource = R"(#version 450 core
layout(location = 0) in vec4 colour;
layout(location = 1) in vec4 texcoords;
layout(std140, binding = 16) uniform TextureEnabled { int textureEnabled; };
layout(std140, binding = 17) uniform Filter { int maskFilter; }; // "filter" is reserved in GLSL
layout(std140, binding = 18) uniform TextureParameters {
    float textureOpacity; float textureBrightness; float textureContrast; float textureSaturation;
};
layout(binding = 0) uniform sampler2D maskTexture;
layout(binding = 1) uniform sampler2D objectTexture;
layout(location = 0) out vec4 target;

void main()
{
    vec4 c = colour;
    if (textureEnabled != 0) {
        vec4 s = texture(objectTexture, texcoords.zw);
        vec3 rgb = s.rgb;
        if (textureSaturation != 1.0) {
            float l = 0.3 * rgb.r + 0.59 * rgb.g + 0.11 * rgb.b;
            rgb = rgb + (1.0 - textureSaturation) * (vec3(l) - rgb);
        }
        if (textureBrightness != 1.0)
            rgb = rgb * textureBrightness;
        if (textureContrast != 1.0)
            rgb = rgb + (1.0 - textureContrast) * (vec3(0.5) - rgb);
        rgb = min(rgb, vec3(1.0));
        c = c + textureOpacity * (c * vec4(rgb, s.a) - c);
    }
    if (maskFilter != 0) {
        vec4 k = texture(maskTexture, texcoords.xy);
        // The mask surface holds premultiplied colour.
        if (k.a > 0.0)
            k.rgb = k.rgb / k.a;
        if (maskFilter == 1)
            c = vec4(c.rgb + k.a * (k.rgb - c.rgb), c.a);
        else if (maskFilter == 2)
            c = c * k;
        else
            c = vec4(c.rgb, c.a * k.a);
    }
    target = c;
}
)";

// One direction of a separable Gaussian blur over the surface bound as the
// object texture, reaching the radius in texels (a radius of 0 copies).
// Surfaces hold premultiplied colour, so that is what is averaged; the
// result leaves straight, and blending it into the cleared target
// premultiplies it again.
constexpr const char* blurSource = R"(#version 450 core
layout(location = 0) in vec4 colour;
layout(location = 1) in vec4 texcoords;
layout(std140, binding = 19) uniform BlurPass { vec2 blurDirection; float blurRadius; };
layout(binding = 1) uniform sampler2D objectTexture;
layout(location = 0) out vec4 target;

void main()
{
    vec2 step = blurDirection / vec2(textureSize(objectTexture, 0));
    int reach = int(ceil(blurRadius));
    float sigma = max(blurRadius * 0.5, 0.001);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -reach; i <= reach; ++i) {
        float w = exp(-float(i * i) / (2.0 * sigma * sigma));
        sum += w * texture(objectTexture, texcoords.zw + float(i) * step);
        weights += w;
    }
    vec4 p = sum / weights;
    target = vec4(p.a > 0.0 ? p.rgb / p.a : vec3(0.0), p.a);
}
)";

} // namespace

// The values fill the struct by position, in the order vertex, pixel, blur. All three members are
// strings, so a swapped pair would still compile and hand a program the wrong source.
LibraryShaders libraryShaders() { return {vertexSource, pixelSource, blurSource}; }

} // namespace quoral
