#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <cstdint>

namespace platform::gpu {
class Buffer;
class Context;
class Device;
class InputLayout;
class Shader;
} // namespace platform::gpu

namespace gfx {

// The nineteen constant buffers, in the order the shader set holds them;
// Faces is worked out from View, World and Light, ViewRay from Proj.
enum class ConstantBuffer {
    Proj, View, World, Material, PointLights, Light, Ambient, White, DepthOffset, Glow,
    Sky, FogDistance, FogAngle, SunPos, Alpha, Shininess, EffectTexture, Faces, ViewRay,
    Count
};

// The renderer's shader set: the seven programs (the voxel vertex program
// twice, with and without the point lights, and the lit pixel programs
// twice, interpolating the pixel's place or finding it from the window),
// the voxel and effect input
// layouts, the constant buffers, and the last value written to each buffer,
// so that setting an unchanged value costs no upload. Render thread only.
class D3D11Shader {
public:
    D3D11Shader(platform::gpu::Device& device, platform::gpu::Context& context);
    virtual ~D3D11Shader();
    D3D11Shader(const D3D11Shader&) = delete;
    D3D11Shader& operator=(const D3D11Shader&) = delete;

    void resetCaches();

    void useLitShaders();
    void useSkyShaders();
    void useWaterShaders();
    void useCloudShaders();
    void useEffectShaders();
    void bindAllConstantBuffers();

    void setTextureEnabled(bool enabled);
    void setWorldMatrix(const quoral::Matrix& m);
    void setViewMatrix(const quoral::Matrix& m);
    void setProjectionMatrix(const quoral::Matrix& m);
    void setMatrices(const quoral::Matrix& world, const quoral::Matrix& view, const quoral::Matrix& projection);
    void setMaterialColor(const quoral::Vector4f& colour);
    void setAmbientColor(const quoral::Vector4f& colour);
    void setWhite(float white);
    void setDepthOffset(float offset);
    void setGlow(float glow);
    void setAlpha(float alpha);
    void setShininess(float shininess);
    // Whether the lit programs that find the pixel's place from its window
    // position stand in under a perspective projection.
    void setPlaceFromWindow(bool fromWindow);
    // A zero direction keeps the previous direction.
    void setLight(const quoral::Vector4f& front, const quoral::Vector4f& back, const quoral::Vector3f& direction,
                  const quoral::Vector4f& ambient);
    // Sixteen entries are compared; the first ten reach the programs. w of a
    // position is the light's radius in blocks, 0 or less switches it off.
    void setPointLights(const quoral::Vector4f positions[16], const quoral::Vector4f colours[16]);
    void setSkyColors(const quoral::Vector4f& sky1, const quoral::Vector4f& sky2, const quoral::Vector4f& fog,
                      const quoral::Vector4f& sun);
    // Distances that are not above 0 (NaN included) change nothing.
    void setFogDistance(float distance);
    void setFogAngle(float degrees);
    // Only the first camera angle, the pitch in degrees, is read.
    void setSunPosition(const quoral::Vector3f& direction, const quoral::Matrix& view,
                        const quoral::Matrix& projection, const quoral::Vector3f& cameraAngles, int32_t width,
                        int32_t height);

    platform::gpu::Buffer* buffer(ConstantBuffer which) const { return buffers_[int(which)]; }

    // The values a pass drawn in the middle of others (the sky) changes and
    // puts back, as last set.
    struct Settings {
        float matrixRows[3][16];
        bool matrixKnown[3];
        quoral::Vector4f pointLightPositions[16], pointLightColors[16];
        float shininess, alpha, depthOffset;
    };
    Settings settings() const;
    void restore(const Settings& kept);

private:
    void createResources();
    void useVoxelPair(platform::gpu::Shader* pixel);
    void upload(ConstantBuffer which, const void* data);
    void uploadScalar(ConstantBuffer which, float value);
    void uploadMatrix(ConstantBuffer which, const quoral::Matrix& m);
    void uploadRows(ConstantBuffer which, const float rows[16]);
    bool changeScalar(float& cached, float value);
    // Works Faces out again from the matrices and light as uploaded.
    void uploadFaces();

    platform::gpu::Shader* voxelVertexShader_ = nullptr;
    platform::gpu::Shader* voxelVertexNoPointLights_ = nullptr;
    // Whether the point-light buffer as uploaded switches any light on; the
    // voxel programs without point lights stand in while none is.
    bool pointLightsOn_ = false;
    platform::gpu::Shader* voxelVertexForLights() const;
    platform::gpu::Shader* litPixelShader_ = nullptr;
    // The lit program without the shine, bound while the shininess is not
    // above 0 (the programs' own test).
    platform::gpu::Shader* mattPixelShader_ = nullptr;
    // The two again, finding the pixel's place from its window position,
    // bound while the projection as uploaded is a perspective one.
    platform::gpu::Shader* litWindowShader_ = nullptr;
    platform::gpu::Shader* mattWindowShader_ = nullptr;
    bool perspective_ = false;
    bool placeFromWindow_ = false;
    platform::gpu::Shader* litPixelForShine() const;
    bool isLitPixel(const platform::gpu::Shader* shader) const;
    // Binds the lit program that fits the shininess and projection, if a
    // lit one is bound.
    void rebindLitPixel();
    platform::gpu::Shader* skyPixelShader_ = nullptr;
    platform::gpu::Shader* cloudPixelShader_ = nullptr;
    platform::gpu::Shader* waterPixelShader_ = nullptr;
    platform::gpu::Shader* effectVertexShader_ = nullptr;
    platform::gpu::Shader* effectPixelShader_ = nullptr;
    platform::gpu::Device& device_;
    platform::gpu::Context& context_;
    platform::gpu::InputLayout* voxelLayout_ = nullptr;
    platform::gpu::InputLayout* effectLayout_ = nullptr;

    quoral::Vector4f materialColor_;
    quoral::Vector3f lightDirection_;
    // The light's direction in the Light buffer: none until a light is set.
    quoral::Vector3f uploadedLightDirection_;
    quoral::Vector4f lightFrontColor_, lightBackColor_;
    quoral::Vector4f ambientColor_;
    float white_ = 0;
    quoral::Vector4f skyColor1_, skyColor2_, fogColor_, sunColor_;
    quoral::Vector4f sunPosition_;
    quoral::Vector4f pointLightPositions_[16];
    quoral::Vector4f pointLightColors_[16];
    float shininess_ = 0, alpha_ = 0, glow_ = 0, fogScale_ = 0, fogGradientTranslation_ = 0, depthOffset_ = 0;

    // Proj, View and World as last uploaded, row by row.
    float matrixRows_[3][16] = {};
    bool matrixKnown_[3] = {};
    platform::gpu::Buffer* buffers_[int(ConstantBuffer::Count)] = {};
};

} // namespace gfx
