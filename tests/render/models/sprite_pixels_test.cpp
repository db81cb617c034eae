#include "tests/render/device_rig.h"

#include "render/device/voxel_vertex.h"
#include "render/models/sprite.h"

namespace {

namespace gpu = platform::gpu;
using Rgba = std::array<uint8_t, 4>;

// The model's own matrix fits its 4 × 4 units to the frame at depth 0.5;
// glow 1 shows twice the vertex colour, whatever the face.
void placeModelUnlit(gfx::D3D11Shader& s)
{
    quoral::Matrix world, identity;
    world.translate(-1.0f, -1.0f, 0.5f);
    world.scale(0.5f, 0.5f, 0.0f);
    s.useLitShaders();
    s.setMatrices(world, identity, identity);
    s.setMaterialColor({1, 1, 1, 1});
    s.setGlow(1);
    s.setWhite(0);
    s.setAlpha(1);
    s.setDepthOffset(0);
    s.setFogDistance(1e6f);
    s.setLight({1, 1, 1, 1}, {0, 0, 0, 0}, quoral::Vector3f(0, 0, 1), {0, 0, 0, 0});
}

TEST(SpritePixels, AMeshedModelIsDrawnInItsColoursWithItsHolesOpen)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 32, 32);
    gpu::RasterizerDesc none;
    none.cull = gpu::CullMode::None;
    gpu::RasterizerState* state = rig.device->createRasterizerState(none);
    rig.context().setRasterizerState(state);
    placeModelUnlit(*rig.shaders);

    // A 4 × 4 slab of one colour with its corner voxel (3, 3) left empty.
    const uint8_t colour[] = {200, 60, 30};
    zarn::Sprite model(rig.graphics.get(), false);
    model.resize(4, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x != 3 || y != 3)
                model.setVoxel(x, y, 0, colour);
    model.buildMesh(0);
    model.draw();
    const auto image = rig.swapChain->readPixels();
    const Rgba slab = rig.pixel(image, 8, 24);
    EXPECT_EQ(rig.pixel(image, 28, 4), (Rgba{0, 0, 0, 255})) << "the empty voxel, top right";

    // The same colour as a plain quad: the open faces carry the voxel colour
    // halved, which the program doubles back.
    const float c[3] = {200.0f / 255.0f * 0.5f, 60.0f / 255.0f * 0.5f, 30.0f / 255.0f * 0.5f};
    std::vector<uint8_t> bytes;
    for (const auto& corner : {std::array{0, 0}, std::array{4, 0}, std::array{4, 4}, std::array{0, 4}}) {
        gfx::VoxelVertex v{};
        gfx::makeVoxelVertex(v, corner[0], corner[1], 1, 0, 0, 1, c[0], c[1], c[2], 1);
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 8);
    }
    std::unique_ptr<gfx::VertexBuffer> vb(rig.graphics->createVertexBuffer(bytes));
    std::unique_ptr<gfx::IndexBuffer> ib(rig.graphics->createIndexBuffer16({0, 1, 2, 0, 2, 3}));
    rig.context().clearDepth(rig.depth, 1.0f);
    vb->bind();
    ib->bind();
    rig.graphics->drawIndexed(4, 2);
    const Rgba reference = rig.pixel(rig.swapChain->readPixels(), 8, 24);
    EXPECT_EQ(slab, reference);
    EXPECT_GT(int(slab[0]), int(slab[1]) + 60) << "red over green";
    state->release();
}

} // namespace
