#include "core/random/position_hash.h"
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/offscreen_surface.h"
#include "platform/gpu/swap_chain.h"
#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_shader.h"
#include "render/device/voxel_vertex.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

namespace gpu = platform::gpu;

constexpr int frameWidth = 1280, frameHeight = 720;
constexpr int quadsX = 250, quadsY = 100; // 25,000 quads: 100,000 vertices

// Rolling ground of upward faces with the colours of grass and earth.
struct VoxelMesh {
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    VoxelMesh()
    {
        for (int y = 0; y < quadsY; ++y)
            for (int x = 0; x < quadsX; ++x) {
                const uint32_t h = zarn::hashAt(x, y, 7);
                const int z = int(h % 20);
                const float g = 0.3f + float((h >> 8) % 64) / 400.0f;
                const auto base = uint32_t(vertices.size() / 8);
                const int corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
                for (const auto& c : corners) {
                    gfx::VoxelVertex v{};
                    gfx::makeVoxelVertex(v, c[0], c[1], z, 0, 0, 1, 0.2f, g, 0.1f, 0.9f);
                    const auto* p = reinterpret_cast<const uint8_t*>(&v);
                    vertices.insert(vertices.end(), p, p + 8);
                }
                for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                    indices.push_back(base + i);
            }
    }
    int32_t vertexCount() const { return int32_t(vertices.size() / 8); }
    int32_t triangleCount() const { return int32_t(indices.size() / 3); }
};

// An offscreen device at 1280 × 720 with the renderer's shader set lit as
// by day, looking down on the mesh.
struct Scene {
    std::unique_ptr<gpu::OffscreenSurface> surface = gpu::OffscreenSurface::create();
    std::unique_ptr<gpu::Device> device;
    std::unique_ptr<gpu::SwapChain> swapChain;
    gpu::DepthStencil* depth = nullptr;
    gpu::RasterizerState* rasterizer = nullptr;
    gpu::DepthStencilState* depthState = nullptr;
    std::unique_ptr<gfx::D3D11Graphics> graphics;
    std::unique_ptr<gfx::D3D11Shader> shaders;
    std::unique_ptr<gfx::VertexBuffer> vertices;
    std::unique_ptr<gfx::IndexBuffer> indices;

    bool ready() const { return bool(device); }

    void upload(const VoxelMesh& mesh)
    {
        vertices.reset(graphics->createVertexBuffer(mesh.vertices));
        indices.reset(graphics->createIndexBuffer32(mesh.indices));
    }

    Scene()
    {
        if (!surface)
            return;
        device = std::make_unique<gpu::Device>(*surface);
        swapChain = std::make_unique<gpu::SwapChain>(*device, frameWidth, frameHeight, 1);
        depth = device->createDepthStencil(frameWidth, frameHeight, 1);
        gpu::RasterizerDesc r;
        r.cull = gpu::CullMode::None;
        rasterizer = device->createRasterizerState(r);
        gpu::DepthStencilDesc d;
        d.depthFunc = gpu::Comparison::LessEqual;
        depthState = device->createDepthStencilState(d);
        auto& c = device->immediateContext();
        c.setRenderTarget(swapChain->backBuffer(), depth);
        c.setViewport({0, 0, float(frameWidth), float(frameHeight), 0, 1});
        c.setRasterizerState(rasterizer);
        c.setDepthStencilState(depthState);
        graphics = std::make_unique<gfx::D3D11Graphics>(*device, c);
        shaders = std::make_unique<gfx::D3D11Shader>(*device, c);

        quoral::Matrix world, view, projection;
        view.scale(1, 1, -1); // looking down: world −z is forward
        view.translate(-125, -50, -80);
        projection.setPerspective(1.2f, float(frameWidth) / float(frameHeight), 1, 1000);
        shaders->useLitShaders();
        shaders->setMatrices(world, view, projection);
        shaders->setMaterialColor({1, 1, 1, 1});
        shaders->setGlow(0);
        shaders->setWhite(0);
        shaders->setAlpha(1);
        shaders->setDepthOffset(0);
        shaders->setFogDistance(400);
        shaders->setFogAngle(60);
        shaders->setLight({1, 0.95f, 0.9f, 1}, {0.3f, 0.3f, 0.35f, 1}, quoral::Vector3f(0.3f, 0.2f, 1),
                          {0.25f, 0.25f, 0.3f, 0.5f});
        shaders->setSkyColors({0.4f, 0.6f, 0.9f, 1}, {0.2f, 0.3f, 0.8f, 1}, {0.7f, 0.8f, 0.9f, 1},
                              {1, 1, 0.8f, 1});
    }

    ~Scene()
    {
        if (!device)
            return;
        indices.reset();
        vertices.reset();
        shaders.reset();
        graphics.reset();
        for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{depth, rasterizer, depthState})
            r->release();
        swapChain.reset();
        device.reset();
    }

    // A cleared frame with the mesh's buffers bound.
    void beginFrame(gfx::VertexBuffer& vertices, gfx::IndexBuffer& indices)
    {
        auto& c = device->immediateContext();
        const float sky[4] = {0.5f, 0.7f, 0.9f, 1};
        c.clearRenderTarget(swapChain->backBuffer(), sky);
        c.clearDepth(depth, 1.0f);
        vertices.bind();
        indices.bind();
    }

    void drawFrame(gfx::VertexBuffer& vertices, gfx::IndexBuffer& indices, const VoxelMesh& mesh)
    {
        beginFrame(vertices, indices);
        graphics->drawIndexed(mesh.vertexCount(), mesh.triangleCount());
        swapChain->present(false);
        glFinish();
    }
};

// The scene with the mesh uploaded; false, the benchmark skipped, without a
// context.
bool readyWithMesh(Scene& scene, const VoxelMesh& mesh, benchmark::State& state)
{
    if (!scene.ready()) {
        state.SkipWithError("no offscreen OpenGL 4.5 context");
        return false;
    }
    scene.upload(mesh);
    return true;
}

// Made on the render thread, first bound, drawn once and released.
void uploadVoxelMesh(benchmark::State& state)
{
    Scene scene;
    if (!scene.ready()) {
        state.SkipWithError("no offscreen OpenGL 4.5 context");
        return;
    }
    const VoxelMesh mesh;
    for (auto _ : state) {
        std::unique_ptr<gfx::VertexBuffer> vertices(scene.graphics->createVertexBuffer(mesh.vertices));
        std::unique_ptr<gfx::IndexBuffer> indices(scene.graphics->createIndexBuffer32(mesh.indices));
        scene.drawFrame(*vertices, *indices, mesh);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mesh.vertices.size() + mesh.indices.size() * 4));
}
BENCHMARK(uploadVoxelMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames per second drawing the uploaded mesh at 1280 × 720, by the wall
// clock: the software rasterizer works on threads of its own.
void drawVoxelMeshFrame(benchmark::State& state)
{
    Scene scene;
    const VoxelMesh mesh;
    if (!readyWithMesh(scene, mesh, state))
        return;
    scene.drawFrame(*scene.vertices, *scene.indices, mesh); // compiles the programs
    for (auto _ : state)
        scene.drawFrame(*scene.vertices, *scene.indices, mesh);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // How much of the frame the mesh covers, to show it was really drawn.
    const auto pixels = scene.swapChain->readPixels();
    const auto depthValues = scene.device->immediateContext().readDepth(scene.depth);
    size_t covered = 0;
    for (float d : depthValues)
        covered += d < 1.0f;
    state.counters["covered"] = double(covered) / double(depthValues.size());
}
BENCHMARK(drawVoxelMeshFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost a draw adds of itself, apart from its triangles: a frame of
// 1,000 draws of one quad each, a world matrix set before every one, as the
// terrain's face groups are drawn. By the processor time of the calling
// thread, where a draw's state is worked out.
void drawManySmallDraws(benchmark::State& state)
{
    Scene scene;
    const VoxelMesh mesh;
    if (!readyWithMesh(scene, mesh, state))
        return;
    constexpr int draws = 1000;
    auto frame = [&] {
        scene.beginFrame(*scene.vertices, *scene.indices);
        for (int i = 0; i < draws; ++i) {
            quoral::Matrix world;
            world.translate(float(i % 40) * 0.01f, 0, 0);
            scene.shaders->setWorldMatrix(world);
            scene.graphics->drawIndexedRange(mesh.vertexCount(), 2 * (i * 7 % mesh.triangleCount() / 2), 2);
        }
        glFinish();
    };
    frame(); // compiles the programs
    for (auto _ : state)
        frame();
    state.counters["draws"] = draws;
}
BENCHMARK(drawManySmallDraws)->Unit(benchmark::kMillisecond);

} // namespace
