#include "tests/render/device_rig.h"

#include "platform/gpu/gl.h"
#include "render/device/voxel_vertex.h"

#include <cstdlib>
#include <thread>

namespace {

namespace gpu = platform::gpu;
using quoral::Vector3f;
using quoral::Vector4f;
using Rgba = std::array<uint8_t, 4>;

// The states of the terrain's render mode: the "front" rasterizer, depth
// tested and written, opaque.
struct ModeZero {
    gpu::RasterizerState* rasterizer;
    gpu::DepthStencilState* depth;
    explicit ModeZero(gpu::Device& d)
    {
        gpu::RasterizerDesc r;
        r.cull = gpu::CullMode::Front;
        r.frontCounterClockwise = false;
        rasterizer = d.createRasterizerState(r);
        gpu::DepthStencilDesc z;
        z.depthFunc = gpu::Comparison::LessEqual;
        depth = d.createDepthStencilState(z);
    }
    ~ModeZero()
    {
        rasterizer->release();
        depth->release();
    }
};

// Unlit: glow 1 shows twice the vertex colour times the material colour.
void unlitScene(gfx::D3D11Shader& s)
{
    quoral::Matrix identity;
    s.useLitShaders();
    s.setMatrices(identity, identity, frameProjection());
    s.setMaterialColor({1, 1, 1, 1});
    s.setGlow(1);
    s.setWhite(0);
    s.setAlpha(1);
    s.setDepthOffset(0);
    s.setFogDistance(1e6f);
    s.setFogAngle(80);
    s.setLight({1, 1, 1, 1}, {0, 0, 0, 0}, Vector3f(0, 0, 1), {0, 0, 0, 0});
    const Vector4f black(0, 0, 0, 1);
    s.setSkyColors(black, black, black, black);
}

// The device with the terrain's states and the unlit scene.
struct ModeZeroRig : RenderRig {
    std::unique_ptr<ModeZero> mode;

    bool openModeZero(int w, int h)
    {
        if (!openRender(w, h))
            return false;
        mode = std::make_unique<ModeZero>(*device);
        context().setRasterizerState(mode->rasterizer);
        context().setDepthStencilState(mode->depth);
        unlitScene(*shaders);
        return true;
    }
};

#define OPEN_MODE_ZERO_RIG(rig, w, h) \
    ASSERT_TRUE((rig).openModeZero(w, h)) << "no offscreen OpenGL 4.5 context (EGL on Mesa)"

// A +z quad from (x0, y0) to (x1, y1), counter-clockwise on screen unless
// `clockwise`.
void quad(std::vector<uint8_t>& bytes, int x0, int y0, int x1, int y1, float r, float g, float b, bool clockwise)
{
    const int corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        const auto& c = corners[clockwise ? (4 - i) % 4 : i];
        gfx::VoxelVertex v{};
        gfx::makeVoxelVertex(v, c[0], c[1], 0, 0, 0, 1, r, g, b, 1);
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 8);
    }
}

void expectNear(const Rgba& got, const Rgba& want, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(int(got[i]) - int(want[i])), 2)
            << what << " channel " << i << ": " << int(got[i]) << " vs " << int(want[i]);
}

struct Mesh {
    std::unique_ptr<gfx::VertexBuffer> vertices;
    std::unique_ptr<gfx::IndexBuffer> indices;
    int32_t triangles = 0;
};

TEST(VoxelPixels, WorkerThreadGeometryIsDrawnInItsColoursAndModeZeroCullsClockwise)
{
    ModeZeroRig rig;
    OPEN_MODE_ZERO_RIG(rig, 64, 64);

    // Built on a worker, as the chunk thread builds zone meshes: red with
    // 32-bit indices, blue with 16-bit ones, and a clockwise green quad.
    Mesh red, blue, green;
    std::thread([&] {
        const float half = 0.5025f; // stored halved: 128, which the program doubles to 1
        std::vector<uint8_t> bytes;
        quad(bytes, 0, 0, 2, 2, half, 0, 0, false);
        red.vertices.reset(rig.graphics->createVertexBuffer(bytes));
        red.indices.reset(rig.graphics->createIndexBuffer32({0, 1, 2, 0, 2, 3}));
        bytes.clear();
        quad(bytes, 2, 0, 4, 2, 0, 0, half, false);
        blue.vertices.reset(rig.graphics->createVertexBuffer(bytes));
        blue.indices.reset(rig.graphics->createIndexBuffer16({0, 1, 2, 0, 2, 3}));
        bytes.clear();
        quad(bytes, 0, 2, 4, 4, 0, half, 0, true);
        green.vertices.reset(rig.graphics->createVertexBuffer(bytes));
        green.indices.reset(rig.graphics->createIndexBuffer16({0, 1, 2, 0, 2, 3}));
    }).join();
    for (Mesh* m : {&red, &blue, &green}) {
        m->vertices->bind();
        m->indices->bind();
        rig.graphics->drawIndexed(4, 2);
    }
    const auto image = rig.swapChain->readPixels();
    // Red and blue after the contrast lift and the warm grade.
    expectNear(rig.pixel(image, 16, 48), {255, 8, 8, 255}, "red");
    expectNear(rig.pixel(image, 48, 48), {0, 1, 197, 255}, "blue");
    EXPECT_EQ(rig.pixel(image, 32, 16), (Rgba{0, 0, 0, 255})) << "clockwise quad culled";

    // Meshes released on a worker keep their GL objects until the next frame.
    const uint32_t name = static_cast<gfx::D3D11VertexBuffer*>(red.vertices.get())->deviceBuffer()->glName();
    ASSERT_NE(name, 0u);
    std::thread([&] { red = Mesh{}; }).join();
    EXPECT_TRUE(glIsBuffer(name));
    rig.swapChain->present(false);
    EXPECT_FALSE(glIsBuffer(name));
}

// A list held in the processor's memory draws what the same list on the
// device draws, run by run; its runs go as one draw, and a run off the list
// draws what of it lies on the list. Made and released on a worker, as the
// chunk thread makes and drops zone meshes, it stays whole while bound.
TEST(VoxelPixels, HeldListDrawsItsRunsInOneDrawAsTheDeviceListDoes)
{
    ModeZeroRig rig;
    OPEN_MODE_ZERO_RIG(rig, 64, 16);
    const float half = 0.5025f;
    const float colours[4][3] = {{half, 0, 0}, {0, half, 0}, {0, 0, half}, {half, half, 0}};
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> narrow;
    for (int q = 0; q < 4; ++q) {
        quad(bytes, q, 0, q + 1, 4, colours[q][0], colours[q][1], colours[q][2], false);
        for (int i : {0, 1, 2, 0, 2, 3})
            narrow.push_back(uint16_t(4 * q + i));
    }
    const std::vector<uint32_t> wide(narrow.begin(), narrow.end());
    std::unique_ptr<gfx::VertexBuffer> vertices(rig.graphics->createVertexBuffer(bytes));
    std::unique_ptr<gfx::IndexBuffer> device(rig.graphics->createIndexBuffer16(narrow));
    std::unique_ptr<gfx::IndexBuffer> held16, held32;
    std::thread([&] {
        held16.reset(rig.graphics->createHeldIndexBuffer16(narrow));
        held32.reset(rig.graphics->createHeldIndexBuffer32(wide));
    }).join();
    // Quads 0, 2 and 3 (the last run reaching past the list), and runs
    // wholly off it.
    const std::vector<gfx::TriangleRun> runs = {{0, 2}, {4, 1}, {5, 9}, {8, 2}, {-2, 2}, {3, 0}};
    auto drawRuns = [&](gfx::IndexBuffer& list) {
        const float black[4] = {0, 0, 0, 1};
        rig.context().clearRenderTarget(rig.swapChain->backBuffer(), black);
        rig.context().clearDepth(rig.depth, 1.0f);
        vertices->bind();
        list.bind();
        const uint64_t draws = rig.context().stats().draws;
        rig.graphics->drawIndexedRuns(16, runs);
        return std::pair{rig.swapChain->readPixels(), rig.context().stats().draws - draws};
    };
    const auto [fromDevice, deviceDraws] = drawRuns(*device);
    EXPECT_EQ(deviceDraws, 4u);
    EXPECT_EQ(rig.pixel(fromDevice, 24, 8), (Rgba{0, 0, 0, 255})) << "quad 1 is in no run";
    expectNear(rig.pixel(fromDevice, 8, 8), {255, 8, 8, 255}, "quad 0");
    for (gfx::IndexBuffer* held : {held16.get(), held32.get()}) {
        const auto [fromHeld, heldDraws] = drawRuns(*held);
        EXPECT_EQ(heldDraws, 1u);
        EXPECT_EQ(fromHeld, fromDevice);
    }
    // A device list bound after a held one is the one drawn from: its
    // quads in the other order, its triangles 4 and 5 are quad 1's (the held
    // list's, quad 2's).
    std::vector<uint16_t> reversed;
    for (int q = 3; q >= 0; --q)
        reversed.insert(reversed.end(), narrow.begin() + 6 * q, narrow.begin() + 6 * q + 6);
    std::unique_ptr<gfx::IndexBuffer> otherOrder(rig.graphics->createIndexBuffer16(reversed));
    const float black[4] = {0, 0, 0, 1};
    auto clear = [&] {
        rig.context().clearRenderTarget(rig.swapChain->backBuffer(), black);
        rig.context().clearDepth(rig.depth, 1.0f);
    };
    clear();
    vertices->bind();
    held16->bind();
    otherOrder->bind();
    rig.graphics->drawIndexedRange(16, 4, 2);
    auto image = rig.swapChain->readPixels();
    EXPECT_NE(rig.pixel(image, 24, 8), (Rgba{0, 0, 0, 255})) << "quad 1 from the device list";
    EXPECT_EQ(rig.pixel(image, 40, 8), (Rgba{0, 0, 0, 255})) << "quad 2, from the held list";
    // Released on a worker while bound, the held list still draws whole.
    held32->bind();
    std::thread([&] { held32.reset(); }).join();
    clear();
    rig.graphics->drawIndexed(16, 8);
    image = rig.swapChain->readPixels();
    expectNear(rig.pixel(image, 8, 8), {255, 8, 8, 255}, "quad 0 drawn whole");
    expectNear(rig.pixel(image, 40, 8), {0, 1, 197, 255}, "quad 2 drawn whole");
}

// A tool that tells draws apart by their device buffer has lists asked for
// as held made as ordinary ones.
TEST(VoxelPixels, ListsAskedForAsHeldAreOrdinaryWhenTheGraphicsHoldsNone)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    std::unique_ptr<gfx::IndexBuffer> held(rig.graphics->createHeldIndexBuffer16({0, 1, 2}));
    EXPECT_NE(dynamic_cast<gfx::D3D11HeldIndexBuffer*>(held.get()), nullptr);
    rig.graphics->holdLists(false);
    std::unique_ptr<gfx::IndexBuffer> ordinary(rig.graphics->createHeldIndexBuffer32({0, 1, 2}));
    auto* onDevice = dynamic_cast<gfx::D3D11IndexBuffer*>(ordinary.get());
    ASSERT_NE(onDevice, nullptr);
    EXPECT_NE(onDevice->deviceBuffer(), nullptr);
}

// A 2-block voxel cube 3 to 5 blocks in front of the camera, its faces
// wound counter-clockwise as seen from outside, under the game's own
// perspective (depth 0 at the near plane).
std::vector<uint8_t> voxelCube()
{
    struct Face {
        int n[3], u[3];
    };
    const Face faces[] = {{{0, 0, -1}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}}};
    std::vector<uint8_t> bytes;
    for (const Face& f : faces) {
        const int v[3] = {f.u[1] * f.n[2] - f.u[2] * f.n[1], f.u[2] * f.n[0] - f.u[0] * f.n[2],
                          f.u[0] * f.n[1] - f.u[1] * f.n[0]};
        const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& s : signs) {
            int p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = 1 + f.n[a] + s[0] * f.u[a] + s[1] * v[a];
            gfx::VoxelVertex vertex{};
            // The near face red, the rest green.
            const bool nearFace = f.n[2] == -1;
            gfx::makeVoxelVertex(vertex, p[0], p[1], p[2], f.n[0], f.n[1], f.n[2], nearFace ? 0.5025f : 0,
                                 nearFace ? 0 : 0.5025f, 0, 1);
            const auto* b = reinterpret_cast<const uint8_t*>(&vertex);
            bytes.insert(bytes.end(), b, b + 8);
        }
    }
    return bytes;
}

TEST(VoxelPixels, ClosedCubeLeavesItsNearFaceDepthUnderModeZero)
{
    ModeZeroRig rig;
    OPEN_MODE_ZERO_RIG(rig, 32, 32);
    quoral::Matrix world, view, projection;
    world.translate(-1, -1, 3);
    projection.setPerspective(1.0f, 1.0f, 1.0f, 10.0f);
    rig.shaders->setMatrices(world, view, projection);
    std::unique_ptr<gfx::VertexBuffer> v(rig.graphics->createVertexBuffer(voxelCube()));
    std::vector<uint16_t> indices;
    for (uint16_t face = 0; face < 6; ++face)
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(face * 4 + i));
    std::unique_ptr<gfx::IndexBuffer> ix(rig.graphics->createIndexBuffer16(indices));
    const Vector3f nearCentre = projection.transformPoint(Vector3f(0, 0, 3));
    for (float offset : {0.0f, 0.3f}) {
        rig.shaders->setDepthOffset(offset);
        rig.context().clearDepth(rig.depth, 1.0f);
        v->bind();
        ix->bind();
        rig.graphics->drawIndexed(24, 12);
        const auto depth = rig.context().readDepth(rig.depth);
        // The offset is taken from clip z, before the division by w = 3.
        EXPECT_NEAR(depth[16 * 32 + 16], nearCentre.z - offset / 3, 1e-5) << offset;
        EXPECT_EQ(depth[0], 1.0f);
    }
    expectNear(rig.pixel(rig.swapChain->readPixels(), 16, 16), {255, 8, 8, 255}, "near face");
}

TEST(VoxelPixels, FaceCodesOutsideTheSixLightAsDownwardFaces)
{
    ModeZeroRig rig;
    OPEN_MODE_ZERO_RIG(rig, 16, 16);
    rig.shaders->setGlow(0);
    // Light from straight below: a −z face gets the front light, a +z face
    // only the sky term, which the ambient colour does not add to here.
    rig.shaders->setLight({1, 1, 1, 1}, {0, 0, 0, 0}, Vector3f(0, 0, -1), {0, 0, 0, 0});
    std::vector<Rgba> seen;
    for (uint8_t face : {uint8_t(5), uint8_t(7), uint8_t(4)}) {
        std::vector<uint8_t> bytes;
        quad(bytes, 0, 0, 4, 4, 0.5025f, 0.5025f, 0.5025f, false);
        for (size_t i = 3; i < bytes.size(); i += 8)
            bytes[i] = face;
        std::unique_ptr<gfx::VertexBuffer> v(rig.graphics->createVertexBuffer(bytes));
        std::unique_ptr<gfx::IndexBuffer> ix(rig.graphics->createIndexBuffer16({0, 1, 2, 0, 2, 3}));
        rig.context().clearDepth(rig.depth, 1.0f);
        v->bind();
        ix->bind();
        rig.graphics->drawIndexed(4, 2);
        seen.push_back(rig.pixel(rig.swapChain->readPixels(), 8, 8));
    }
    EXPECT_EQ(seen[1], seen[0]); // code 7 is lit as −z
    EXPECT_GT(int(seen[0][0]), int(seen[2][0]) + 20);
}

TEST(VoxelPixels, EffectProgramSamplesTheTextureCentreThroughTheDefaultSampler)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    std::vector<uint8_t> texels(256 * 256 * 4, 0);
    for (int row = 127; row <= 128; ++row)
        for (int col = 127; col <= 128; ++col) {
            uint8_t* t = &texels[(size_t(row) * 256 + size_t(col)) * 4];
            t[0] = 90, t[1] = 160, t[2] = 230, t[3] = 255;
        }
    gpu::Texture2D* texture = rig.device->createTexture2D(256, 256, texels.data());
    gpu::RasterizerDesc none;
    none.cull = gpu::CullMode::None;
    gpu::RasterizerState* state = rig.device->createRasterizerState(none);
    auto& c = rig.context();
    c.setRasterizerState(state);
    c.setPixelShaderResource(0, texture);
    quoral::Matrix identity;
    rig.shaders->useEffectShaders();
    rig.shaders->setMatrices(identity, identity, identity);
    rig.shaders->setTextureEnabled(true);
    gfx::EffectVertex quad[4];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        quad[i] = {corners[i][0], corners[i][1], 0.5f, 1, 255, 255, 255, 255, 0.5f, 0.5f};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    gpu::Buffer* vb = rig.device->createBuffer({sizeof quad, gpu::Usage::Default, gpu::BindFlag::VertexBuffer}, quad);
    gpu::Buffer* ib = rig.device->createBuffer({sizeof indices, gpu::Usage::Default, gpu::BindFlag::IndexBuffer},
                                               indices);
    c.setVertexBuffer(vb, sizeof(gfx::EffectVertex), 0);
    c.setIndexBuffer(ib, gpu::Format::R32Uint, 0);
    c.drawIndexed(6, 0, 0);
    EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), (Rgba{90, 160, 230, 255}));
    rig.shaders->setTextureEnabled(false); // the colour alone
    c.clearDepth(rig.depth, 1.0f);
    c.drawIndexed(6, 0, 0);
    EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), (Rgba{255, 255, 255, 255}));
    for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{vb, ib, texture, state})
        r->release();
}

} // namespace
