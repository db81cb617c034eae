#pragma once

#include "render/device/d3d11_shader.h"
#include "render/device/voxel_vertex.h"
#include "render/map/map_picture.h"
#include "render/renderer/renderer.h"

#include <memory>
#include <span>

namespace platform::gpu {
class BlendState;
class Buffer;
class Context;
class DepthStencilState;
class Device;
class RasterizerState;
class Texture2D;
} // namespace platform::gpu

namespace quoral {
class Engine;
}

namespace gfx {

// The renderer on the game's device: its fixed rasterizer, depth and blend
// states, the eleven render modes that pair them with a shader pair, the sky
// quad, the dynamic buffers of effect geometry, the disc and ring textures,
// and the device side of the renderer's operations. Created once on the main
// thread after the world map; it owns every device object it creates.
class D3D11Renderer : public Renderer {
public:
    D3D11Renderer(zarn::World* world, zarn::WorldMap* worldMap, quoral::Engine* libraryEngine,
                  platform::gpu::Device& device, platform::gpu::Context& context);
    ~D3D11Renderer() override;

    void setRenderMode(int32_t mode) override;
    void drawWidgets() override;
    void drawSky() override;
    void drawGroundDecals() override;
    void drawBillboards(const quoral::Vector4f& lightFront) override;
    void drawEffects() override;

    // One draw of effect vertices and 32-bit indices through the dynamic
    // buffers, at most 256 vertices; false when nothing could be drawn.
    virtual bool drawDynamic(std::span<const EffectVertex> vertices, std::span<const uint32_t> indices);

    void setWorldMatrix(const quoral::Matrix& m) override;
    void setViewMatrix(const quoral::Matrix& m) override;
    void setProjectionMatrix(const quoral::Matrix& m) override;
    void setMatrices(const quoral::Matrix& world, const quoral::Matrix& view,
                     const quoral::Matrix& projection) override;
    void setAlpha(float alpha) override;
    void setGlow(float glow) override;
    void setFogDistance(float distance) override;
    void setFogAngle(float degrees) override;
    void setDepthOffset(float offset) override;
    void setMaterialColor(const quoral::Vector4f& colour) override;
    void setSkyColors(const quoral::Vector4f& sky1, const quoral::Vector4f& sky2, const quoral::Vector4f& fog,
                      const quoral::Vector4f& sun) override;
    void setSunPosition(const quoral::Vector3f& direction, const quoral::Matrix& view,
                        const quoral::Matrix& projection, const quoral::Vector3f& cameraAngles, int32_t width,
                        int32_t height) override;
    void setShininess(float shininess) override;
    void setPlaceFromWindow(bool fromWindow) override;
    void setWhite(float white) override;
    void setLight(const quoral::Vector4f& front, const quoral::Vector4f& back, const quoral::Vector3f& direction,
                  const quoral::Vector4f& ambient) override;
    void setAmbientColor(const quoral::Vector4f& colour) override;
    void setPointLights(const quoral::Vector4f positions[16], const quoral::Vector4f colours[16]) override;
    void clearDepth() override;
    bool layKeptMapPicture() override;
    void finishMapPicture() override;

    static constexpr uint32_t dynamicVertexBytes = 7168; // 256 effect vertices
    static constexpr uint32_t dynamicIndexBytes = 1024;  // 256 32-bit indices

    quoral::Engine* libraryEngine; // not owned; draws the interface
    platform::gpu::Device& device;
    platform::gpu::Context& context;
    D3D11Shader shaderSet;
    platform::gpu::RasterizerState* rasterizerFront = nullptr;
    platform::gpu::RasterizerState* rasterizerBack = nullptr; // opposite winding: mirrored models
    platform::gpu::RasterizerState* rasterizerNone = nullptr;
    platform::gpu::DepthStencilState* depthTestWrite = nullptr;
    platform::gpu::DepthStencilState* depthOff = nullptr;
    platform::gpu::DepthStencilState* depthTestOnly = nullptr; // set by the effect passes themselves
    platform::gpu::BlendState* blendAlpha = nullptr;
    platform::gpu::BlendState* blendOpaque = nullptr;
    platform::gpu::BlendState* blendNoColour = nullptr;
    platform::gpu::Buffer* skyVertices = nullptr; // the unit quad, four voxel vertices
    platform::gpu::Buffer* skyIndices = nullptr;
    platform::gpu::Buffer* dynamicVertices = nullptr;
    platform::gpu::Buffer* dynamicIndices = nullptr;
    platform::gpu::Texture2D* discTexture = nullptr;
    platform::gpu::Texture2D* ringTexture = nullptr;
    int32_t renderMode = -1; // the last one set, -1 before the first
    std::unique_ptr<MapPicture> mapPicture; // the small map's, made at its first frame
    DrawList mapMarkers; // the small map's markers and route, when drawn over its picture

private:
    void useEffectState(bool textured);
    void drawMapMarkers();
    void createStates();
    void createBuffers();
    void createTextures();
};

} // namespace gfx
