/*
 * Holds the pipeline state shared by the voxel, sky, cloud, water and effect passes: it creates
 * the programs, input layouts and constant buffers, binds them per pass, and forwards changed
 * values to the device. The use functions bind a pass's programs together with its buffers, while
 * the setters compare with a cached value and upload on a difference; matrices skip that
 * comparison. Some uploads have consequences: View, World and the light direction refresh Faces,
 * and Proj refreshes ViewRay. Shininess, projection and point lights also decide which program
 * variant is bound, so their setters swap it in place when a variant of the same family is
 * current.
 */
#include "render/device/d3d11_shader.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "render/device/face_terms.h"
#include "render/device/shader_programs.h"
#include "render/device/sun_position.h"
#include "render/device/view_ray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace gfx {

namespace gpu = platform::gpu;

namespace {

// Indexed by ConstantBuffer, so the order must follow the enum. Sizes are multiples of 16, as
// Direct3D 11 requires of constant buffers. PointLights is 20 vectors of 16 bytes, 320 in all: ten
// positions, then ten colours.
constexpr uint32_t bufferBytes[int(ConstantBuffer::Count)] = {
    64,  // Proj
    64,  // View
    64,  // World
    16,  // Material
    320, // PointLights
    48,  // Light
    16,  // Ambient
    16,  // White
    16,  // DepthOffset
    16,  // Glow
    64,  // Sky
    16,  // FogDistance
    16,  // FogAngle
    16,  // SunPos
    16,  // Alpha
    16,  // Shininess
    16,  // EffectTexture
    272, // Faces
    32,  // ViewRay
};

// A NaN compares as different, so it is uploaded on every call.
bool differs(const quoral::Vector4f& a, const quoral::Vector4f& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}

bool differs(const quoral::Vector3f& a, const quoral::Vector3f& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

static_assert(sizeof(quoral::Vector4f) == 16, "colours are uploaded as they lie in memory");

// Negative red serves as a mark for "nothing uploaded yet", so that a first real colour, black
// included, differs from the cache and gets uploaded.
const quoral::Vector4f resetColour(-1, 0, 0, 0);

} // namespace

D3D11Shader::D3D11Shader(gpu::Device& device, gpu::Context& context) : device_(device), context_(context)
{
    // The resources come first, because the next line binds the layout they create. The caches are
    // reset last, replacing the zeros of the member initialisers, with which a first value of 0
    // would count as unchanged and never reach its buffer.
    createResources();
    context_.setInputLayout(voxelLayout_);
    context_.setPrimitiveTopology(gpu::Topology::TriangleList);
    resetCaches();
}

D3D11Shader::~D3D11Shader()
{
    // The device and context are held by reference and are not released here. Each entry is
    // checked because a pointer stays null until its resource has been created.
    gpu::Resource* held[] = {voxelVertexShader_, voxelVertexNoPointLights_, litPixelShader_, mattPixelShader_,
                             litWindowShader_,   mattWindowShader_,
                             skyPixelShader_,    cloudPixelShader_,         waterPixelShader_, effectVertexShader_,
                             effectPixelShader_, voxelLayout_,              effectLayout_};
    for (gpu::Resource* r : held)
        if (r)
            r->release();
    for (gpu::Buffer* b : buffers_)
        if (b)
            b->release();
}

void D3D11Shader::createResources()
{
    // Eight bytes a vertex: four for the position and four for the colour. Unorm maps each byte
    // from 0..255 to 0..1, so the vertex program sees positions within the unit range.
    const gpu::InputElement voxel[] = {
        {"POSITION", 0, gpu::Format::R8G8B8A8Unorm, 0, 0},
        {"COLOR", 0, gpu::Format::R8G8B8A8Unorm, 0, gpu::appendAligned},
    };
    // 16 + 4 + 8 = 28 bytes a vertex, which is why 256 effect vertices fill the renderer's
    // 7168-byte dynamic buffer.
    const gpu::InputElement effect[] = {
        {"POSITION", 0, gpu::Format::R32G32B32A32Float, 0, 0},
        {"COLOR", 0, gpu::Format::R8G8B8A8Unorm, 0, gpu::appendAligned},
        {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, gpu::appendAligned},
    };
    voxelLayout_ = device_.createInputLayout(voxel, 2);
    effectLayout_ = device_.createInputLayout(effect, 3);
    voxelVertexShader_ = device_.createVertexShader(shader_programs::voxelVertex());
    voxelVertexNoPointLights_ = device_.createVertexShader(shader_programs::voxelVertex(false));
    // The first argument selects the shine, the second finding the pixel's place from the window;
    // litPixelForShine picks among the four combinations.
    litPixelShader_ = device_.createPixelShader(shader_programs::litPixel(true, false));
    mattPixelShader_ = device_.createPixelShader(shader_programs::litPixel(false, false));
    litWindowShader_ = device_.createPixelShader(shader_programs::litPixel(true, true));
    mattWindowShader_ = device_.createPixelShader(shader_programs::litPixel(false, true));
    skyPixelShader_ = device_.createPixelShader(shader_programs::skyPixel());
    cloudPixelShader_ = device_.createPixelShader(shader_programs::cloudPixel());
    waterPixelShader_ = device_.createPixelShader(shader_programs::waterPixel());
    effectVertexShader_ = device_.createVertexShader(shader_programs::effectVertex());
    effectPixelShader_ = device_.createPixelShader(shader_programs::effectPixel());
    for (int i = 0; i < int(ConstantBuffer::Count); ++i)
        buffers_[i] = device_.createBuffer({bufferBytes[i], gpu::Usage::Default, gpu::BindFlag::ConstantBuffer},
                                           nullptr);
}

// Forgets the cached values without touching the buffers, so the next call of each caching setter
// uploads again. uploadedLightDirection_, pointLightsOn_ and perspective_ keep their values, since
// they describe what the device still holds.
void D3D11Shader::resetCaches()
{
    materialColor_ = resetColour;
    lightFrontColor_ = resetColour;
    lightBackColor_ = resetColour;
    ambientColor_ = resetColour;
    skyColor1_ = skyColor2_ = fogColor_ = sunColor_ = resetColour;
    sunPosition_ = resetColour;
    for (int i = 0; i < 16; ++i) {
        pointLightPositions_[i] = resetColour;
        pointLightColors_[i] = resetColour;
    }
    lightDirection_ = quoral::Vector3f(-1, 0, 0);
    white_ = depthOffset_ = glow_ = fogScale_ = alpha_ = shininess_ = -1;
    // -1 would not do as a mark here, because setFogAngle yields it for 110 degrees; -10000 would
    // take an angle of 300080.
    fogGradientTranslation_ = -10000;
    for (bool& known : matrixKnown_)
        known = false;
}

gpu::Shader* D3D11Shader::voxelVertexForLights() const
{
    return pointLightsOn_ ? voxelVertexShader_ : voxelVertexNoPointLights_;
}

// Binds everything a voxel pass needs, including layout and buffers, because an effect pass may
// have replaced them: useEffectShaders puts EffectTexture in pixel slot 0, where the voxel passes
// expect Sky.
void D3D11Shader::useVoxelPair(gpu::Shader* pixel)
{
    context_.setVertexShader(voxelVertexForLights());
    context_.setPixelShader(pixel);
    context_.setInputLayout(voxelLayout_);
    context_.setPrimitiveTopology(gpu::Topology::TriangleList);
    bindAllConstantBuffers();
}

gpu::Shader* D3D11Shader::litPixelForShine() const
{
    // Both conditions are needed: the caller's wish, and a projection from which viewRayOf could
    // derive a ray. Without the second, ViewRay may hold nothing or the ray of an earlier
    // projection.
    const bool fromWindow = perspective_ && placeFromWindow_;
    if (shininess_ > 0.0f)
        return fromWindow ? litWindowShader_ : litPixelShader_;
    return fromWindow ? mattWindowShader_ : mattPixelShader_;
}

void D3D11Shader::setPlaceFromWindow(bool fromWindow)
{
    placeFromWindow_ = fromWindow;
    rebindLitPixel();
}

bool D3D11Shader::isLitPixel(const gpu::Shader* shader) const
{
    return shader && (shader == litPixelShader_ || shader == mattPixelShader_ || shader == litWindowShader_ ||
                      shader == mattWindowShader_);
}

// Asks the context what is bound, so a change of shininess or projection during a sky, water or
// effect pass leaves that pass's program alone. The right variant is then chosen by the next
// useLitShaders.
void D3D11Shader::rebindLitPixel()
{
    if (isLitPixel(context_.pixelShader()))
        context_.setPixelShader(litPixelForShine());
}

void D3D11Shader::useLitShaders() { useVoxelPair(litPixelForShine()); }
void D3D11Shader::useSkyShaders() { useVoxelPair(skyPixelShader_); }
void D3D11Shader::useWaterShaders() { useVoxelPair(waterPixelShader_); }
void D3D11Shader::useCloudShaders() { useVoxelPair(cloudPixelShader_); }

void D3D11Shader::bindAllConstantBuffers()
{
    // Slots follow from the enum order: vertex slots 0 to 9 are Proj to Glow, pixel slots 0 to 5
    // are Sky to Shininess. Vertex slot 3 is thus Material and pixel slot 4 is Alpha. Moving an
    // enumerator shifts the slots the programs read, so Faces and ViewRay, which lie outside both
    // runs, are bound by name.
    for (int slot = 0; slot < 10; ++slot)
        context_.setVertexConstantBuffer(slot, buffers_[int(ConstantBuffer::Proj) + slot]);
    context_.setVertexConstantBuffer(10, buffer(ConstantBuffer::Faces));
    for (int slot = 0; slot < 6; ++slot)
        context_.setPixelConstantBuffer(slot, buffers_[int(ConstantBuffer::Sky) + slot]);
    context_.setPixelConstantBuffer(6, buffer(ConstantBuffer::ViewRay));
}

void D3D11Shader::useEffectShaders()
{
    context_.setVertexShader(effectVertexShader_);
    context_.setPixelShader(effectPixelShader_);
    context_.setInputLayout(effectLayout_);
    context_.setPrimitiveTopology(gpu::Topology::TriangleList);
    context_.setVertexConstantBuffer(0, buffer(ConstantBuffer::Proj));
    context_.setVertexConstantBuffer(1, buffer(ConstantBuffer::View));
    context_.setVertexConstantBuffer(2, buffer(ConstantBuffer::World));
    context_.setPixelConstantBuffer(0, buffer(ConstantBuffer::EffectTexture));
}

// No size is passed, so data must cover the buffer's full length in bufferBytes.
void D3D11Shader::upload(ConstantBuffer which, const void* data)
{
    context_.updateSubresource(buffers_[int(which)], data);
}

void D3D11Shader::uploadScalar(ConstantBuffer which, float value)
{
    // Padded to four floats because the scalar buffers are 16 bytes long.
    const float data[4] = {value, 0, 0, 0};
    upload(which, data);
}

void D3D11Shader::uploadMatrix(ConstantBuffer which, const quoral::Matrix& m)
{
    // Transposed: the programs receive the mathematical matrix row by row.
    float rows[16];
    // The source is stored column by column: element 12, which is row 0 of column 3, lands in
    // rows[3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[4 * r + c] = m.m[4 * c + r];
    uploadRows(which, rows);
}

// Uploaded on every call, and kept for a pass that puts it back.
void D3D11Shader::uploadRows(ConstantBuffer which, const float rows[16])
{
    // Gives 0 for Proj, 1 for View and 2 for World; other buffers have no row in matrixRows_ and
    // must not be passed.
    const int i = int(which) - int(ConstantBuffer::Proj);
    std::memcpy(matrixRows_[i], rows, sizeof matrixRows_[i]);
    matrixKnown_[i] = true;
    upload(which, rows);
    // Faces depends on View and World but not on Proj, so only these two refresh it, and they are
    // done here.
    if (which != ConstantBuffer::Proj) {
        uploadFaces();
        return;
    }
    ViewRay ray;
    // When no ray can be derived, ViewRay keeps its old contents. That does no harm because
    // perspective_ is then false and the rebinding below selects a program that does not use the
    // window position.
    perspective_ = viewRayOf(rows, ray);
    if (perspective_)
        upload(ConstantBuffer::ViewRay, &ray);
    rebindLitPixel();
}

void D3D11Shader::uploadFaces()
{
    const FaceTerms terms = faceTerms(matrixRows_[1], matrixRows_[2], uploadedLightDirection_);
    upload(ConstantBuffer::Faces, &terms);
}

// Copies the cached values rather than reading the device, so it is cheap, and the copy stays
// unaffected by whatever the pass sets afterwards.
D3D11Shader::Settings D3D11Shader::settings() const
{
    Settings s;
    std::memcpy(s.matrixRows, matrixRows_, sizeof s.matrixRows);
    std::copy(std::begin(matrixKnown_), std::end(matrixKnown_), s.matrixKnown);
    std::copy(std::begin(pointLightPositions_), std::end(pointLightPositions_), s.pointLightPositions);
    std::copy(std::begin(pointLightColors_), std::end(pointLightColors_), s.pointLightColors);
    s.shininess = shininess_;
    s.alpha = alpha_;
    s.depthOffset = depthOffset_;
    return s;
}

void D3D11Shader::restore(const Settings& kept)
{
    const ConstantBuffer matrices[3] = {ConstantBuffer::Proj, ConstantBuffer::View, ConstantBuffer::World};
    // A matrix that was never uploaded since the last reset is skipped; its stored rows do not
    // stand for a value someone set. The remaining values go through the caching setters, so those
    // the pass left alone cost no upload.
    for (int i = 0; i < 3; ++i)
        if (kept.matrixKnown[i])
            uploadRows(matrices[i], kept.matrixRows[i]);
    setPointLights(kept.pointLightPositions, kept.pointLightColors);
    setShininess(kept.shininess);
    setAlpha(kept.alpha);
    setDepthOffset(kept.depthOffset);
}

bool D3D11Shader::changeScalar(float& cached, float value)
{
    // A NaN on either side compares as different, so it counts as a change on each call.
    if (!(cached != value))
        return false;
    cached = value;
    return true;
}

void D3D11Shader::setTextureEnabled(bool enabled)
{
    const uint32_t data[4] = {enabled ? 1u : 0u, 0, 0, 0};
    upload(ConstantBuffer::EffectTexture, data);
}

void D3D11Shader::setWorldMatrix(const quoral::Matrix& m) { uploadMatrix(ConstantBuffer::World, m); }
void D3D11Shader::setViewMatrix(const quoral::Matrix& m) { uploadMatrix(ConstantBuffer::View, m); }
void D3D11Shader::setProjectionMatrix(const quoral::Matrix& m) { uploadMatrix(ConstantBuffer::Proj, m); }

void D3D11Shader::setMatrices(const quoral::Matrix& world, const quoral::Matrix& view,
                              const quoral::Matrix& projection)
{
    // World and View each refresh Faces, the first time with the new World and the previous View;
    // the second refresh leaves it matching both.
    setWorldMatrix(world);
    setViewMatrix(view);
    setProjectionMatrix(projection);
}

void D3D11Shader::setMaterialColor(const quoral::Vector4f& colour)
{
    if (!differs(materialColor_, colour))
        return;
    materialColor_ = colour;
    upload(ConstantBuffer::Material, &materialColor_);
}

void D3D11Shader::setAmbientColor(const quoral::Vector4f& colour)
{
    if (!differs(ambientColor_, colour))
        return;
    ambientColor_ = colour;
    upload(ConstantBuffer::Ambient, &ambientColor_);
}

void D3D11Shader::setWhite(float white)
{
    if (changeScalar(white_, white))
        uploadScalar(ConstantBuffer::White, white);
}

void D3D11Shader::setDepthOffset(float offset)
{
    if (changeScalar(depthOffset_, offset))
        uploadScalar(ConstantBuffer::DepthOffset, offset);
}

void D3D11Shader::setGlow(float glow)
{
    if (changeScalar(glow_, glow))
        uploadScalar(ConstantBuffer::Glow, glow);
}

void D3D11Shader::setAlpha(float alpha)
{
    if (changeScalar(alpha_, alpha))
        uploadScalar(ConstantBuffer::Alpha, alpha);
}

void D3D11Shader::setShininess(float shininess)
{
    if (!changeScalar(shininess_, shininess))
        return;
    uploadScalar(ConstantBuffer::Shininess, shininess);
    rebindLitPixel();
}

void D3D11Shader::setLight(const quoral::Vector4f& front, const quoral::Vector4f& back,
                           const quoral::Vector3f& direction, const quoral::Vector4f& ambient)
{
    // A zero direction cannot be normalised; the light keeps its old one
    // rather than sending non-numbers to every vertex.
    const float length = direction.length();
    // A length that is zero, infinite or NaN falls back to this. Otherwise (0, 3, 4) has length 5
    // and becomes (0, 0.6, 0.8). Straight after a reset the fallback is (-1, 0, 0), itself of unit
    // length.
    quoral::Vector3f unit = lightDirection_;
    if (length > 0.0f && std::isfinite(length))
        unit = quoral::Vector3f(direction.x / length, direction.y / length, direction.z / length);
    if (differs(lightFrontColor_, front) || differs(lightBackColor_, back) || differs(lightDirection_, unit)) {
        lightFrontColor_ = front;
        lightBackColor_ = back;
        lightDirection_ = unit;
        const quoral::Vector4f data[3] = {front, back, {unit.x, unit.y, unit.z, 1.0f}};
        upload(ConstantBuffer::Light, data);
        // Compared with the uploaded direction, not the cache, so a change of colour alone, or a
        // reset followed by the same direction, does not work Faces out again.
        if (differs(uploadedLightDirection_, unit)) {
            uploadedLightDirection_ = unit;
            uploadFaces();
        }
    }
    // Ambient has its own buffer and cache, so it is set even when the rest of the light is
    // unchanged.
    setAmbientColor(ambient);
}

void D3D11Shader::setPointLights(const quoral::Vector4f positions[16], const quoral::Vector4f colours[16])
{
    bool changed = false;
    for (int i = 0; i < 16 && !changed; ++i)
        changed = differs(pointLightPositions_[i], positions[i]) || differs(pointLightColors_[i], colours[i]);
    if (!changed)
        return;
    quoral::Vector4f data[20];
    for (int i = 0; i < 16; ++i) {
        pointLightPositions_[i] = positions[i];
        pointLightColors_[i] = colours[i];
    }
    // Positions fill the first half and colours the second: light 3 has its position in data[3]
    // and its colour in data[13].
    for (int i = 0; i < 10; ++i) {
        data[i] = positions[i];
        data[10 + i] = colours[i];
    }
    upload(ConstantBuffer::PointLights, data);
    // The programs' own test: a radius above 0 lights.
    pointLightsOn_ = false;
    for (int i = 0; i < 10; ++i)
        pointLightsOn_ = pointLightsOn_ || positions[i].w > 0.0f;
    // Swaps the vertex program only if one of the two voxel variants is bound, leaving an effect
    // pass undisturbed.
    gpu::Shader* const bound = context_.vertexShader();
    if (bound == voxelVertexShader_ || bound == voxelVertexNoPointLights_)
        context_.setVertexShader(voxelVertexForLights());
}

void D3D11Shader::setSkyColors(const quoral::Vector4f& sky1, const quoral::Vector4f& sky2,
                               const quoral::Vector4f& fog, const quoral::Vector4f& sun)
{
    // The four colours share one buffer, so a change in one uploads them together.
    if (!differs(skyColor1_, sky1) && !differs(skyColor2_, sky2) && !differs(fogColor_, fog) &&
        !differs(sunColor_, sun))
        return;
    skyColor1_ = sky1;
    skyColor2_ = sky2;
    fogColor_ = fog;
    sunColor_ = sun;
    const quoral::Vector4f data[4] = {sky1, sky2, fog, sun};
    upload(ConstantBuffer::Sky, data);
}

void D3D11Shader::setFogDistance(float distance)
{
    if (!(distance > 0.0f))
        return;
    // The cache holds the reciprocal that is uploaded, not the distance: 200 gives 0.005. The
    // check above keeps the division away from zero.
    if (changeScalar(fogScale_, 1.0f / distance))
        uploadScalar(ConstantBuffer::FogDistance, fogScale_);
}

void D3D11Shader::setFogAngle(float degrees)
{
    // Maps 80 degrees to 0 and 50 degrees to 1, and goes on linearly beyond them: 20 degrees gives
    // 2.
    if (changeScalar(fogGradientTranslation_, (degrees - 80.0f) / -30.0f))
        uploadScalar(ConstantBuffer::FogAngle, fogGradientTranslation_);
}

void D3D11Shader::setSunPosition(const quoral::Vector3f& direction, const quoral::Matrix& view,
                                 const quoral::Matrix& projection, const quoral::Vector3f& cameraAngles,
                                 int32_t width, int32_t height)
{
    // The position is worked out on each call, since it depends on all the arguments; the
    // comparison below saves only the upload.
    const quoral::Vector4f position = sunScreenPosition(direction, view, projection, cameraAngles.x, width, height);
    if (!differs(sunPosition_, position))
        return;
    sunPosition_ = position;
    upload(ConstantBuffer::SunPos, &sunPosition_);
}

} // namespace gfx
