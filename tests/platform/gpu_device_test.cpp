/*
 * Draws small scenes into an offscreen frame, reads pixels, depth values or counters back, and
 * compares them with values worked out by hand. Each test opens its own GpuRig, which starts with
 * a black frame and a depth buffer of 1. Most then build a Pipeline on it, which binds layout,
 * shaders and an identity transform, so that the test sets just the state it is about. The
 * Pipeline has to be declared after the rig, because it is then destroyed first and releases its
 * resources while the device still exists. Clip space has y up, while images read back begin with
 * their top row.
 */
#include "platform/gpu/gl.h"
#include "tests/platform/gpu_test_rig.h"

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace gpu = platform::gpu;

namespace {

// The matrix is declared row_major and multiplies a column vector, so a Matrix is uploaded as it
// stands, with its translation in the fourth element of each row. Locations 0 to 2 follow the
// order of the elements in Pipeline's input layout.
const char* const vertexSource = R"(#version 450 core
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 COLOR;
layout(location = 2) in vec2 TEXCOORD;
layout(std140, binding = 0) uniform Transform { layout(row_major) mat4 transform; };
layout(location = 0) out vec4 colour;
layout(location = 1) out vec2 uv;
void main() { gl_Position = transform * POSITION; colour = COLOR; uv = TEXCOORD; }
)";

const char* const colourSource = R"(#version 450 core
layout(location = 0) in vec4 colour;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec4 target;
void main() { target = colour; }
)";

// Ignores the vertex colour, so a test using it can pass any colour: what reaches the target comes
// from the texture at binding 0 alone.
const char* const textureSource = R"(#version 450 core
layout(location = 0) in vec4 colour;
layout(location = 1) in vec2 uv;
layout(binding = 0) uniform sampler2D tex;
layout(location = 0) out vec4 target;
void main() { target = texture(tex, uv); }
)";

// Must match Pipeline's input layout byte for byte: position at 0, colour at 16, uv at 20. A new
// or reordered field needs the same change in the layout's elements.
struct Vertex {
    float position[4];
    uint8_t colour[4];
    float uv[2];
};
// 16 bytes of position, 4 of colour and 8 of uv. Padding would shift the stride that the draws
// pass as sizeof(Vertex).
static_assert(sizeof(Vertex) == 28);

using Rgba = std::array<uint8_t, 4>;

// Sets w to 1, so under the identity transform x, y and z are already normalised device
// coordinates.
Vertex vertex(float x, float y, float z, Rgba c, float u = 0, float v = 0)
{
    return {{x, y, z, 1}, {c[0], c[1], c[2], c[3]}, {u, v}};
}

// Row-major 4 × 4, as the programs receive matrices.
using Matrix = std::array<float, 16>;
constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Direct3D's left-handed perspective: view z forward, depth 0 at near.
Matrix perspective(float nearZ, float farZ)
{
    const float q = farZ / (farZ - nearZ);
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, -q * nearZ, 0, 0, 1, 0};
}

// Holds what a plain draw needs and keeps it bound for its own lifetime. It leaves rasterizer,
// blend and depth state alone, so a test may set those before or after building it.
class Pipeline {
public:
    explicit Pipeline(GpuRig& rig, const char* pixelSource = colourSource) : rig_(rig)
    {
        auto& d = *rig.device;
        // With appendAligned each element follows the one before it: COLOR lands at 16 after four
        // floats, TEXCOORD at 20 after four bytes, as in Vertex.
        const gpu::InputElement elements[] = {
            {"POSITION", 0, gpu::Format::R32G32B32A32Float, 0, 0},
            {"COLOR", 0, gpu::Format::R8G8B8A8Unorm, 0, gpu::appendAligned},
            {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, gpu::appendAligned},
        };
        layout_ = d.createInputLayout(elements, 3);
        vs_ = d.createVertexShader(vertexSource);
        ps_ = d.createPixelShader(pixelSource);
        // 64 bytes are the sixteen floats of a Matrix. The usage is Default because setTransform
        // replaces the contents later; it starts as identity so that tests without a camera can
        // give clip coordinates directly.
        transform_ = d.createBuffer({64, gpu::Usage::Default, gpu::BindFlag::ConstantBuffer}, identity.data());
        auto& c = rig.context();
        c.setInputLayout(layout_);
        c.setVertexShader(vs_);
        c.setPixelShader(ps_);
        // Slot 0 is the binding of the Transform block in the vertex shader.
        c.setVertexConstantBuffer(0, transform_);
    }
    // Gives back the one reference held on each resource. It goes through the device's objects, so
    // the rig must still be open here.
    ~Pipeline()
    {
        for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{layout_, vs_, ps_, transform_})
            r->release();
        for (gpu::Resource* r : owned_)
            r->release();
    }
    // Takes effect for draws made after it, as long as transform_ is still the buffer in slot 0. A
    // test that binds its own constant buffer there bypasses this.
    void setTransform(const Matrix& m) { rig_.context().updateSubresource(transform_, m.data()); }

    // Makes fresh immutable buffers for each call, so no draw can alter the data of one queued
    // earlier. Both stay bound afterwards, and a test may go on with drawIndexed on the context to
    // draw from them again. Neither list may be empty, because the device returns null for a
    // buffer of size zero.
    template <typename Index>
    void draw(const std::vector<Vertex>& vertices, const std::vector<Index>& indices)
    {
        auto& d = *rig_.device;
        gpu::Buffer* vb = d.createBuffer(
            {uint32_t(vertices.size() * sizeof(Vertex)), gpu::Usage::Immutable, gpu::BindFlag::VertexBuffer},
            vertices.data());
        gpu::Buffer* ib = d.createBuffer(
            {uint32_t(indices.size() * sizeof(Index)), gpu::Usage::Immutable, gpu::BindFlag::IndexBuffer},
            indices.data());
        auto& c = rig_.context();
        c.setVertexBuffer(vb, sizeof(Vertex), 0);
        // The index type picks the format: two bytes mean R16Uint and any other size is taken as
        // R32Uint, so Index should be uint16_t or uint32_t.
        c.setIndexBuffer(ib, sizeof(Index) == 2 ? gpu::Format::R16Uint : gpu::Format::R32Uint, 0);
        c.drawIndexed(uint32_t(indices.size()), 0, 0);
        // Kept until the destructor rather than released here, since the buffers are still bound
        // when draw returns.
        owned_.push_back(vb);
        owned_.push_back(ib);
    }

private:
    // A reference, so the rig must outlive the Pipeline.
    GpuRig& rig_;
    gpu::InputLayout* layout_;
    gpu::Shader* vs_;
    gpu::Shader* ps_;
    gpu::Buffer* transform_;
    // Vertex and index buffers of past draws, one reference each, released with the Pipeline.
    std::vector<gpu::Resource*> owned_;
};

constexpr Rgba red = {255, 0, 0, 255};
constexpr Rgba green = {0, 255, 0, 255};
constexpr Rgba blue = {0, 0, 255, 255};
constexpr Rgba black = {0, 0, 0, 255};

// Counter-clockwise on screen (y up in clip space).
std::vector<Vertex> triangleCcw(float x0, float x1, Rgba c)
{
    return {vertex(x0, -0.5f, 0.5f, c), vertex(x1, -0.5f, 0.5f, c), vertex((x0 + x1) / 2, 0.5f, 0.5f, c)};
}

std::vector<Vertex> triangleCw(float x0, float x1, Rgba c)
{
    auto t = triangleCcw(x0, x1, c);
    // Exchanging two corners reverses the winding and leaves the covered area as it was, so a
    // missing triangle can be put down to culling.
    std::swap(t[1], t[2]);
    return t;
}

gpu::RasterizerDesc rasterizer(gpu::CullMode cull, bool frontCcw)
{
    gpu::RasterizerDesc r;
    r.cull = cull;
    r.frontCounterClockwise = frontCcw;
    return r;
}

// Two quads fill the left and right halves, one through 16-bit and one through 32-bit indices.
// Reading 32-bit indices as 16-bit, or the reverse, would break the triangles and with them the
// colour at one of the two pixels.
TEST(GpuDevice, DrawsSixteenAndThirtyTwoBitIndexedGeometryInItsColours)
{
    GpuRig rig;
    OPEN_RIG(rig, 64, 64);
    Pipeline pipeline(rig);
    auto quad = [](float x0, float x1, Rgba c) {
        return std::vector<Vertex>{vertex(x0, -1, 0.5f, c), vertex(x1, -1, 0.5f, c), vertex(x1, 1, 0.5f, c),
                                   vertex(x0, 1, 0.5f, c)};
    };
    // The quads run counter-clockwise, which the default state culls, so culling is switched off
    // here.
    gpu::RasterizerState* none = rig.device->createRasterizerState(rasterizer(gpu::CullMode::None, false));
    rig.context().setRasterizerState(none);
    pipeline.draw(quad(-1, 0, red), std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    pipeline.draw(quad(0, 1, blue), std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    rig.swapChain->present(false);
    const auto image = rig.swapChain->readPixels();
    // Column 16 of 64 has its centre at x = 16.5 / 32 - 1, about -0.48, in the red half; column 48
    // is at about 0.52, in the blue one.
    EXPECT_EQ(rig.pixel(image, 16, 32), red);
    EXPECT_EQ(rig.pixel(image, 48, 32), blue);
    none->release();
}

// The desc names which winding counts as front and which side is dropped. With Front and false,
// clockwise is front and is culled, so the counter-clockwise triangle stays; turning either
// setting round swaps the result. A red and a green triangle of opposite winding stand side by
// side to show both answers in one frame.
TEST(GpuDevice, FrontRasterizerKeepsWhatLooksCounterClockwiseOnScreen)
{
    struct Case {
        gpu::RasterizerDesc desc;
        bool keepsCcw, keepsCw;
    };
    const Case cases[] = {
        {rasterizer(gpu::CullMode::Front, false), true, false}, // the game's "front" state
        {rasterizer(gpu::CullMode::Front, true), false, true},  // its mirrored "back" state
        {rasterizer(gpu::CullMode::None, true), true, true},
        {rasterizer(gpu::CullMode::Back, false), false, true}, // Direct3D's default
    };
    for (const Case& c : cases) {
        // A new rig for each case starts from a black frame, so black at a sample point means that
        // this case's state culled the triangle.
        GpuRig rig;
        OPEN_RIG(rig, 64, 64);
        Pipeline pipeline(rig);
        gpu::RasterizerState* state = rig.device->createRasterizerState(c.desc);
        rig.context().setRasterizerState(state);
        pipeline.draw(triangleCcw(-0.9f, -0.1f, red), std::vector<uint16_t>{0, 1, 2});
        pipeline.draw(triangleCw(0.1f, 0.9f, green), std::vector<uint16_t>{0, 1, 2});
        const auto image = rig.swapChain->readPixels();
        EXPECT_EQ(rig.pixel(image, 16, 32), c.keepsCcw ? red : black);
        EXPECT_EQ(rig.pixel(image, 48, 32), c.keepsCw ? green : black);
        state->release();
    }
}

// Checks projection, culling and the depth range together. The near face is expected in front at
// the centre, with the depth the matrix gives it. If culling kept the wrong side, the blue far
// face would show instead of the red one.
TEST(GpuDevice, ClosedBoxLeavesItsNearFaceDepthBetweenZeroAndOne)
{
    GpuRig rig;
    OPEN_RIG(rig, 64, 64);
    Pipeline pipeline(rig);
    pipeline.setTransform(perspective(1, 10));
    gpu::RasterizerState* front = rig.device->createRasterizerState(rasterizer(gpu::CullMode::Front, false));
    gpu::DepthStencilDesc depthDesc;
    // LessEqual against the cleared 1.0 lets the first surface in, then keeps the nearer one. The
    // far face at z = 5 has depth 8/9, behind the near face's 20/27, so drawing it last cannot
    // cover the red.
    depthDesc.depthFunc = gpu::Comparison::LessEqual;
    gpu::DepthStencilState* depthState = rig.device->createDepthStencilState(depthDesc);
    rig.context().setRasterizerState(front);
    rig.context().setDepthStencilState(depthState);

    // A box from z = 3 to 5 in front of the camera, every face wound
    // counter-clockwise as seen from outside; the far face is drawn last.
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // n points out of the box and u is one direction along the face. The second direction is
    // computed from these two, which fixes the winding for all six faces alike.
    struct Face {
        float n[3], u[3];
        Rgba colour;
    };
    const Face faces[] = {{{0, 0, -1}, {1, 0, 0}, red},  {{1, 0, 0}, {0, 1, 0}, green}, {{-1, 0, 0}, {0, 1, 0}, green},
                          {{0, 1, 0}, {1, 0, 0}, green}, {{0, -1, 0}, {1, 0, 0}, green}, {{0, 0, 1}, {1, 0, 0}, blue}};
    for (const Face& f : faces) {
        // v is the cross product u × n. For the near face, n = (0, 0, -1) and u = (1, 0, 0) give v
        // = (0, 1, 0), so the corners run (-1,-1), (1,-1), (1,1), (-1,1), counter-clockwise as the
        // camera sees them.
        const float v[3] = {f.u[1] * f.n[2] - f.u[2] * f.n[1], f.u[2] * f.n[0] - f.u[0] * f.n[2],
                            f.u[0] * f.n[1] - f.u[1] * f.n[0]};
        // The box is centred on z = 4 with half-size 1, so the near face lies at z = 3 and the far
        // face at z = 5.
        const float centre[3] = {f.n[0], f.n[1], 4 + f.n[2]};
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Taken before the four corners are added, so that 0 to 3 in the index pattern refer to
        // this face's own vertices. The bases run 0, 4, 8 up to 20.
        const auto base = uint16_t(vertices.size());
        for (const auto& s : signs)
            vertices.push_back(vertex(centre[0] + s[0] * f.u[0] + s[1] * v[0], centre[1] + s[0] * f.u[1] + s[1] * v[1],
                                      centre[2] + s[0] * f.u[2] + s[1] * v[2], f.colour));
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(base + i));
    }
    pipeline.draw(vertices, indices);
    const auto image = rig.swapChain->readPixels();
    const auto depth = rig.context().readDepth(rig.depth);
    const float q = 10.0f / 9.0f;
    // Row 32, column 32 in a 64-wide buffer. GL's default mapping of -1 to 1 onto 0 to 1 would
    // store about 0.870 here instead of 0.741, far beyond the tolerance.
    EXPECT_NEAR(depth[32 * 64 + 32], (3 * q - q) / 3, 1e-5); // near face, 20/27
    EXPECT_EQ(rig.pixel(image, 32, 32), red);
    EXPECT_EQ(depth[0], 1.0f); // outside the box: the clear value
    front->release();
    depthState->release();
}

// Shows that texels arrive unmixed and that v = 0 is the first row uploaded. All four vertices of
// a half carry the same uv, so each half samples a single spot and its whole area has one colour.
TEST(GpuDevice, TextureSampledAtItsCentreGivesItsCentreTexel)
{
    GpuRig rig;
    OPEN_RIG(rig, 16, 16);
    std::vector<uint8_t> texels(256 * 256 * 4, 0);
    // A uv of 0.5 times 256 is 128, the border between texels 127 and 128 in both directions.
    // Filling all four neighbours gives the same answer whether the sampler takes one of them or
    // blends them.
    for (int row = 127; row <= 128; ++row)
        for (int col = 127; col <= 128; ++col) {
            uint8_t* t = &texels[(size_t(row) * 256 + size_t(col)) * 4];
            t[0] = 200, t[1] = 100, t[2] = 50, t[3] = 255;
        }
    // Row 0 is the top of the image: mark the top rows to check orientation.
    for (int i = 0; i < 256 * 8; ++i)
        texels[size_t(i) * 4 + 1] = 255, texels[size_t(i) * 4 + 3] = 255;
    gpu::Texture2D* texture = rig.device->createTexture2D(256, 256, texels.data());
    Pipeline pipeline(rig, textureSource);
    rig.context().setPixelShaderResource(0, texture);
    gpu::RasterizerState* none = rig.device->createRasterizerState(rasterizer(gpu::CullMode::None, false));
    rig.context().setRasterizerState(none);
    // Left half samples the centre, right half the top edge (v near 0).
    pipeline.draw(std::vector<Vertex>{vertex(-1, -1, 0.5f, red, 0.5f, 0.5f), vertex(0, -1, 0.5f, red, 0.5f, 0.5f),
                                      vertex(0, 1, 0.5f, red, 0.5f, 0.5f), vertex(-1, 1, 0.5f, red, 0.5f, 0.5f),
                                      vertex(0, -1, 0.5f, red, 0.5f, 0.01f), vertex(1, -1, 0.5f, red, 0.5f, 0.01f),
                                      vertex(1, 1, 0.5f, red, 0.5f, 0.01f), vertex(0, 1, 0.5f, red, 0.5f, 0.01f)},
                  std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    const auto image = rig.swapChain->readPixels();
    EXPECT_EQ(rig.pixel(image, 4, 8), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(rig.pixel(image, 12, 8), (Rgba{0, 255, 0, 255}));
    texture->release();
    none->release();
}

// Draws into a texture instead of the frame and checks that neither row order nor winding changes
// with the target. Each shape sits in the upper half, so a flipped image would put red at row 24
// instead of row 8.
TEST(GpuDevice, RenderSurfaceHasItsTopRowFirstAndKeepsTheSameWinding)
{
    GpuRig rig;
    OPEN_RIG(rig, 32, 32);
    Pipeline pipeline(rig);
    gpu::Texture2D* texture = rig.device->createTexture2D(32, 32, nullptr);
    gpu::RenderTarget* surface = rig.device->createRenderTarget(texture);
    texture->release(); // the target holds it
    auto& c = rig.context();
    // Without a depth buffer the triangles are judged by winding alone. The viewport stays the
    // rig's 32 × 32, which is also the size of the surface.
    c.setRenderTarget(surface, nullptr);
    const float clear[4] = {0, 0, 0, 1};
    c.clearRenderTarget(surface, clear);
    gpu::RasterizerState* front = rig.device->createRasterizerState(rasterizer(gpu::CullMode::Front, false));
    c.setRasterizerState(front);
    // In the upper half of clip space: counter-clockwise red on the left is
    // kept, clockwise green on the right is culled.
    auto up = [](std::vector<Vertex> t) {
        for (Vertex& v : t)
            v.position[1] = v.position[1] * 0.5f + 0.5f;
        return t;
    };
    pipeline.draw(up(triangleCcw(-0.9f, -0.1f, red)), std::vector<uint16_t>{0, 1, 2});
    pipeline.draw(up(triangleCw(0.1f, 0.9f, green)), std::vector<uint16_t>{0, 1, 2});
    const auto pixels = c.readPixels(surface);
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * 32 + size_t(x)) * 4;
        return Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    EXPECT_EQ(at(8, 8), red);    // upper half, top row first
    EXPECT_EQ(at(8, 24), black); // lower half
    EXPECT_EQ(at(24, 8), black); // culled
    // The rig's own target and the default rasterizer go back in before surface and front are
    // released, so neither is bound when its reference goes.
    c.setRenderTarget(rig.swapChain->backBuffer(), rig.depth);
    c.setRasterizerState(nullptr);
    surface->release();
    front->release();
}

// Resources may be made and released on threads without a GL context; the GL work itself waits for
// the thread that has one. The test follows one buffer through creation, first use, release and
// deletion.
TEST(GpuDevice, ReleaseFromAWorkerDeletesTheGlObjectAtTheNextFrame)
{
    GpuRig rig;
    OPEN_RIG(rig, 8, 8);
    gpu::Buffer* buffer = nullptr;
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The join comes at once, so the threads never overlap: what is tested is which thread makes
    // the call, not a race.
    std::thread([&] {
        buffer = rig.device->createBuffer({8, gpu::Usage::Immutable, gpu::BindFlag::VertexBuffer}, bytes);
    }).join();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->glName(), 0u); // no GL object until the render thread uses it
    // Reading the buffer is its first use on the render thread. It creates the GL object and shows
    // that the bytes given on the worker arrived.
    EXPECT_EQ(rig.context().readBuffer(buffer), std::vector<uint8_t>(bytes, bytes + 8));
    // Kept in a local because buffer must not be touched once its last reference is released,
    // while the GL name can still be asked about.
    const uint32_t name = buffer->glName();
    ASSERT_NE(name, 0u);
    // The release only queues the deletion: the object is still there right after it and goes at
    // the next present.
    std::thread([&] { buffer->release(); }).join();
    EXPECT_TRUE(glIsBuffer(name));
    rig.swapChain->present(false);
    EXPECT_FALSE(glIsBuffer(name));
}

// The vertices make one triangle reaching to 3 on both axes, which covers the whole frame by
// itself. The centre is therefore red from the first three indices, whatever becomes of the second
// triangle.
TEST(GpuDevice, IndicesPastTheVertexBufferAreSurvivedAndTheIndexBufferIsNotOverrun)
{
    GpuRig rig;
    OPEN_RIG(rig, 16, 16);
    Pipeline pipeline(rig);
    rig.context().setRasterizerState(nullptr);
    // A clockwise full-frame triangle pair; the second triangle points far
    // past the three vertices there are. Asking for more indices than the
    // buffer holds draws only what it holds.
    pipeline.draw(std::vector<Vertex>{vertex(-1, -1, 0.5f, red), vertex(-1, 3, 0.5f, red), vertex(3, -1, 0.5f, red)},
                  std::vector<uint32_t>{0, 1, 2, 0, 1000000, 2});
    EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), red);
    // The last draw left six indices bound. The first call asks for 600 of them and the second
    // starts at position 6, where the buffer has ended. The frame was red already, so red
    // afterwards means that both calls left it intact.
    rig.context().drawIndexed(600, 0, 0);
    rig.context().drawIndexed(3, 6, 0);
    EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), red);
}

// A zero size gives a null pointer rather than an empty resource, so callers have to test the
// result before binding or releasing it.
TEST(GpuDevice, ZeroSizedResourcesAreRefused)
{
    GpuRig rig;
    OPEN_RIG(rig, 8, 8);
    EXPECT_EQ(rig.device->createBuffer({0, gpu::Usage::Immutable, gpu::BindFlag::IndexBuffer}, nullptr), nullptr);
    EXPECT_EQ(rig.device->createTexture2D(0, 16, nullptr), nullptr);
}

// Asks for 64 samples and expects a lower count to be granted instead of a failure. The rig gives
// the depth buffer the granted count, so that colour and depth match.
TEST(GpuDevice, MultisampledFrameIsResolvedAndAnImpossibleCountFallsBack)
{
    GpuRig rig;
    ASSERT_TRUE(rig.open(32, 32, 64));
    EXPECT_GE(rig.swapChain->sampleCount(), 1);
    EXPECT_LT(rig.swapChain->sampleCount(), 64);
    Pipeline pipeline(rig);
    rig.context().setRasterizerState(nullptr);
    pipeline.draw(std::vector<Vertex>{vertex(-1, -1, 0.5f, blue), vertex(1, 1, 0.5f, blue), vertex(1, -1, 0.5f, blue)},
                  std::vector<uint16_t>{0, 1, 2}); // clockwise: Direct3D's default keeps it
    const auto image = rig.swapChain->readPixels();
    // The triangle fills the half below the diagonal from lower left to upper right. Pixel (28,
    // 28) lies at about (0.78, -0.78), inside it, and (3, 3) at about (-0.78, 0.78), outside, both
    // far from the blended edge.
    EXPECT_EQ(rig.pixel(image, 28, 28), blue); // lower right
    EXPECT_EQ(rig.pixel(image, 3, 3), black);
}

// Resizing replaces just the frame. Depth buffer, bound target and viewport belong to the caller
// and are renewed here in that order, before anything is drawn.
TEST(GpuDevice, ResizedSwapChainDrawsAtItsNewSize)
{
    GpuRig rig;
    OPEN_RIG(rig, 8, 8);
    Pipeline pipeline(rig);
    auto& c = rig.context();
    rig.swapChain->resize(24, 12);
    rig.width = 24; // the rig's pixel lookup follows the frame
    // The old 8 × 8 depth buffer is released and the new one stored in the rig, whose destructor
    // then releases that one.
    rig.depth->release();
    rig.depth = rig.device->createDepthStencil(24, 12, 1);
    c.setRenderTarget(rig.swapChain->backBuffer(), rig.depth);
    c.setViewport({0, 0, 24, 12, 0, 1});
    const float clear[4] = {0, 0, 0, 1};
    c.clearRenderTarget(rig.swapChain->backBuffer(), clear);
    c.clearDepth(rig.depth, 1.0f);
    pipeline.draw(std::vector<Vertex>{vertex(-1, -1, 0.5f, red), vertex(-1, 1, 0.5f, red), vertex(0, 1, 0.5f, red),
                                      vertex(0, -1, 0.5f, red)},
                  std::vector<uint16_t>{0, 1, 2, 0, 2, 3}); // clockwise
    rig.swapChain->present(true);
    const auto image = rig.swapChain->readPixels();
    ASSERT_EQ(image.size(), size_t(24 * 12 * 4));
    // The quad covers x from -1 to 0, which is columns 0 to 11 of 24. Column 5 is inside and
    // column 18 is not; with the old viewport width of 8 the quad would end at column 3.
    EXPECT_EQ(rig.pixel(image, 5, 6), red);
    EXPECT_EQ(rig.pixel(image, 18, 6), black);
}

// A draw that wrote no colour and no depth leaves GL's masks shut; the
// clears that follow still clear all of both, whether the depth buffer goes
// with the bound target, stands alone, or has a sample count the target
// does not share.
TEST(GpuDevice, ClearsIgnoreTheMasksOfTheDrawBeforeThem)
{
    // WithTarget clears the depth buffer bound beside the frame, Alone one that is not bound, and
    // OtherSamples a four-sample one bound beside the single-sample frame.
    enum class Depth { WithTarget, Alone, OtherSamples };
    for (const Depth which : {Depth::WithTarget, Depth::Alone, Depth::OtherSamples}) {
        SCOPED_TRACE(int(which));
        GpuRig rig;
        OPEN_RIG(rig, 16, 16);
        Pipeline pipeline(rig);
        auto& d = *rig.device;
        auto& c = rig.context();
        gpu::BlendDesc noColour;
        noColour.writeMask = 0;
        gpu::DepthStencilDesc noDepth;
        noDepth.depthWrite = false;
        gpu::BlendState* blend = d.createBlendState(noColour);
        gpu::DepthStencilState* depthState = d.createDepthStencilState(noDepth);
        c.setBlendState(blend);
        c.setDepthStencilState(depthState);
        // With the other sample count the target's framebuffer is left
        // incomplete: the clears cannot go through it.
        gpu::DepthStencil* other = d.createDepthStencil(16, 16, which == Depth::OtherSamples ? 4 : 1);
        if (which == Depth::OtherSamples)
            c.setRenderTarget(rig.swapChain->backBuffer(), other);
        // Clockwise, so the default rasterizer keeps it. A frame that stays black is then due to
        // the masks and not to culling.
        pipeline.draw(std::vector<Vertex>{vertex(-1, -1, 0.5f, red), vertex(-1, 1, 0.5f, red), vertex(1, 1, 0.5f, red),
                                          vertex(1, -1, 0.5f, red)},
                      std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
        ASSERT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), black) << "the draw wrote nothing";

        gpu::DepthStencil* cleared = which == Depth::WithTarget ? rig.depth : other;
        const float colour[4] = {0, 0, 1, 1};
        c.clearRenderTarget(rig.swapChain->backBuffer(), colour);
        c.clearDepth(cleared, 0.25f);
        const auto image = rig.swapChain->readPixels();
        // Steps of 5 visit 0, 5, 10 and 15, so the samples include the first and last row and
        // column and would show a clear that missed an edge.
        for (int y = 0; y < 16; y += 5)
            for (int x = 0; x < 16; x += 5)
                EXPECT_EQ(rig.pixel(image, x, y), blue) << x << "," << y;
        if (which != Depth::OtherSamples) {
            for (const float value : c.readDepth(cleared))
                ASSERT_EQ(value, 0.25f);
            // The depth buffer that was not named must keep its contents. In the Alone case that
            // is the rig's, still 1.0 from open.
            for (const float value : c.readDepth(which == Depth::WithTarget ? other : rig.depth))
                ASSERT_NE(value, 0.25f) << "only the depth buffer asked for";
        }
        // Puts the rig's depth buffer back before other is released, which in the OtherSamples
        // case is the one bound.
        c.setRenderTarget(rig.swapChain->backBuffer(), rig.depth);
        other->release();
        blend->release();
        depthState->release();
    }
}

// A draw gives GL only what differs from the draw before it. After a
// clear, which opens the masks, a draw in the same colourless state still
// writes no colour; after a release, a constant buffer made in its place
// (GL may give it the released one's name) is still bound and read.
TEST(GpuDevice, ADrawAfterAClearOrAReleaseGetsItsWholeStateAgain)
{
    GpuRig rig;
    OPEN_RIG(rig, 16, 16);
    Pipeline pipeline(rig);
    auto& d = *rig.device;
    auto& c = rig.context();
    const std::vector<Vertex> square = {vertex(-1, -1, 0.5f, red), vertex(-1, 1, 0.5f, red), vertex(1, 1, 0.5f, red),
                                        vertex(1, -1, 0.5f, red)};
    const std::vector<uint16_t> corners = {0, 1, 2, 0, 2, 3};
    const float clear[4] = {0, 0, 1, 1};

    gpu::BlendDesc noColour;
    noColour.writeMask = 0;
    gpu::BlendState* blend = d.createBlendState(noColour);
    c.setBlendState(blend);
    pipeline.draw(square, corners);
    c.clearRenderTarget(rig.swapChain->backBuffer(), clear);
    // The colourless draw still wrote depth 0.5. Back at 1.0, the second draw passes the depth
    // test, so a blue centre shows that the colour mask stopped it.
    c.clearDepth(rig.depth, 1.0f);
    pipeline.draw(square, corners);
    EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), blue) << "the clear's open mask drew the square";
    c.setBlendState(nullptr);
    blend->release();

    // The whole square red, then, through a buffer made after the first
    // one's release and nearer, its left half green.
    const Matrix leftHalf = {0.5f, 0, 0, -0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gpu::Buffer* first = d.createBuffer({64, gpu::Usage::Default, gpu::BindFlag::ConstantBuffer}, identity.data());
    // Takes slot 0 over from the pipeline's own transform, which the pipeline still owns and
    // releases.
    c.setVertexConstantBuffer(0, first);
    c.clearRenderTarget(rig.swapChain->backBuffer(), clear);
    c.clearDepth(rig.depth, 1.0f);
    pipeline.draw(square, corners);
    first->release();
    // Deletes the released GL buffer now instead of at the next frame. That frees its name before
    // second is made, which is the case the test is after.
    d.collectReleased();
    gpu::Buffer* second = d.createBuffer({64, gpu::Usage::Default, gpu::BindFlag::ConstantBuffer}, leftHalf.data());
    c.setVertexConstantBuffer(0, second);
    std::vector<Vertex> nearer = square;
    for (Vertex& v : nearer) {
        // In front of the red square's 0.5, so the green one passes the depth test wherever it
        // lands. If the identity matrix were still in use, green would cover column 12 too.
        v.position[2] = 0.25f;
        std::copy(green.begin(), green.end(), v.colour);
    }
    pipeline.draw(nearer, corners);
    const auto image = rig.swapChain->readPixels();
    EXPECT_EQ(rig.pixel(image, 4, 8), green);
    EXPECT_EQ(rig.pixel(image, 12, 8), red);
    second->release();
}

// Fills the same two buffers twice, with a draw and a readback after each filling. The second
// round shows that new contents replace those an earlier draw has used.
TEST(GpuDevice, DynamicBufferWrittenThroughADiscardMapIsDrawn)
{
    GpuRig rig;
    OPEN_RIG(rig, 16, 16);
    Pipeline pipeline(rig);
    auto& d = *rig.device;
    auto& c = rig.context();
    gpu::Buffer* vb = d.createBuffer({4 * sizeof(Vertex), gpu::Usage::Dynamic, gpu::BindFlag::VertexBuffer}, nullptr);
    gpu::Buffer* ib = d.createBuffer({24, gpu::Usage::Dynamic, gpu::BindFlag::IndexBuffer}, nullptr);
    for (Rgba colour : {red, green}) {
        const Vertex quad[4] = {vertex(-1, -1, 0.5f, colour), vertex(-1, 1, 0.5f, colour), vertex(1, 1, 0.5f, colour),
                                vertex(1, -1, 0.5f, colour)};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        // Both quads lie at 0.5. With a fresh 1.0 the second is not measured against the depth
        // left by the first.
        c.clearDepth(rig.depth, 1.0f);
        // A discard map gives up the old contents, so the whole buffer is written each time: 112
        // bytes of vertices here and 24 of indices below. Each is unmapped before the draw that
        // reads it.
        std::memcpy(c.mapDiscard(vb), quad, sizeof quad);
        c.unmap(vb);
        std::memcpy(c.mapDiscard(ib), indices, sizeof indices);
        c.unmap(ib);
        c.setVertexBuffer(vb, sizeof(Vertex), 0);
        c.setIndexBuffer(ib, gpu::Format::R32Uint, 0);
        c.drawIndexed(6, 0, 0);
        EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), colour);
    }
    vb->release();
    ib->release();
}

// Indices handed over with the draw replace the bound index buffer for that
// draw alone, in either width, and need none bound; every draw of them reads
// its own, though earlier ones are still queued.
TEST(GpuDevice, IndicesHandedWithADrawAreDrawnAndTheBoundBufferStaysForTheNext)
{
    GpuRig rig;
    OPEN_RIG(rig, 32, 8);
    Pipeline pipeline(rig);
    auto& d = *rig.device;
    auto& c = rig.context();
    gpu::RasterizerState* none = d.createRasterizerState(rasterizer(gpu::CullMode::None, false));
    c.setRasterizerState(none);
    // Four quads side by side, red, green, blue and red again.
    std::vector<Vertex> quads;
    for (int q = 0; q < 4; ++q) {
        // The quads start at x = -1, -0.5, 0 and 0.5, which is columns 0, 8, 16 and 24 of 32. The
        // pixels read below are near their middles.
        const float x0 = -1 + 0.5f * float(q), x1 = x0 + 0.5f;
        const Rgba colour = q == 1 ? green : q == 2 ? blue : red;
        for (const auto& [x, y] : {std::pair{x0, -1.0f}, {x1, -1.0f}, {x1, 1.0f}, {x0, 1.0f}})
            quads.push_back(vertex(x, y, 0.5f, colour));
    }
    // Quad q owns vertices 4q to 4q + 3, so quad 2 gives 8, 9, 10, 8, 10, 11.
    auto quadIndices = [](uint32_t q) {
        return std::vector<uint32_t>{4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3};
    };
    gpu::Buffer* vb = d.createBuffer(
        {uint32_t(quads.size() * sizeof(Vertex)), gpu::Usage::Immutable, gpu::BindFlag::VertexBuffer}, quads.data());
    const std::vector<uint32_t> first = quadIndices(0);
    gpu::Buffer* ib = d.createBuffer({24, gpu::Usage::Immutable, gpu::BindFlag::IndexBuffer}, first.data());
    c.setVertexBuffer(vb, sizeof(Vertex), 0);
    c.setIndexBuffer(nullptr, gpu::Format::R16Uint, 0);
    const std::vector<uint16_t> second = {4, 5, 6, 4, 6, 7};
    c.drawIndexedFrom(second.data(), 6, gpu::Format::R16Uint, 0);
    c.setIndexBuffer(ib, gpu::Format::R32Uint, 0);
    const std::vector<uint32_t> third = quadIndices(2);
    c.drawIndexedFrom(third.data(), 6, gpu::Format::R32Uint, 0);
    // Reads the bound buffer right after a handed draw and gives the first quad, which shows that
    // third did not take the place of ib.
    c.drawIndexed(6, 0, 0);
    // The last quad from the second's indices with a base vertex.
    c.drawIndexedFrom(second.data(), 6, gpu::Format::R16Uint, 8);
    rig.swapChain->present(false);
    const auto image = rig.swapChain->readPixels();
    EXPECT_EQ(rig.pixel(image, 4, 4), red);
    EXPECT_EQ(rig.pixel(image, 12, 4), green);
    EXPECT_EQ(rig.pixel(image, 20, 4), blue);
    EXPECT_EQ(rig.pixel(image, 28, 4), red);
    // Handed and bound draws count alike: four draws of six indices. The context is new with this
    // rig, so nothing else is in the totals.
    EXPECT_EQ(c.stats().draws, 4u);
    EXPECT_EQ(c.stats().indicesRequested, 24u);
    vb->release();
    ib->release();
    none->release();
}

// The rasterizer is handed a new picture's first triangles early, then
// every indicesAFlush indices, or with the fences alone into a multisampled
// picture; a flush asked for starts the count again.
TEST(GpuDevice, HandsQueuedDrawsOverSoonAfterAClearThenInBatches)
{
    // The second number is the count of indices between flushes once the first flush has been
    // made.
    const struct {
        int samples;
        uint64_t every;
    } cases[] = {{1, gpu::Context::indicesAFlush}, {4, gpu::Context::indicesInFlight}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.samples);
        GpuRig rig;
        ASSERT_TRUE(rig.open(16, 16, k.samples)) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
        // The driver may grant another sample count, and the flush interval depends on it. The
        // single-sample case comes first and has finished by the time this can skip the rest.
        if (rig.swapChain->sampleCount() != k.samples)
            GTEST_SKIP() << k.samples << " samples are not offered";
        Pipeline pipeline(rig);
        auto& c = rig.context();
        EXPECT_EQ(gpu::Context::indicesAFlushInto(rig.swapChain->backBuffer()), k.every);
        auto quadsOf = [](uint64_t indexCount) {
            std::vector<uint16_t> indices;
            // Adds whole quads, so the length is rounded up to a multiple of six. Asking for a
            // limit less 6 still stays below that limit: for 100, a request for 94 gives 96, and
            // six more then pass it.
            while (indices.size() < indexCount)
                indices.insert(indices.end(), {0, 1, 2, 0, 2, 3});
            return indices;
        };
        const std::vector<Vertex> quad = {vertex(-1, -1, 0.5f, red), vertex(-1, 1, 0.5f, red),
                                          vertex(1, 1, 0.5f, red), vertex(1, -1, 0.5f, red)};
        const float white[4] = {1, 1, 1, 1};
        c.clearRenderTarget(rig.swapChain->backBuffer(), white);
        c.clearDepth(rig.depth, 1.0f);
        // Taken after the clears, so the checks count from here and do not depend on flushes made
        // while the rig was set up.
        const uint64_t before = c.stats().flushes;
        pipeline.draw(quad, quadsOf(gpu::Context::indicesToFirstFlush - 6));
        EXPECT_EQ(c.stats().flushes, before);
        pipeline.draw(quad, quadsOf(6));
        EXPECT_EQ(c.stats().flushes, before + 1);
        pipeline.draw(quad, quadsOf(k.every - 6));
        EXPECT_EQ(c.stats().flushes, before + 1);
        // Counts as a flush itself, hence before + 2 after it. Had it not restarted the count, the
        // draw below would add to the one above and cause another flush early.
        c.flush();
        pipeline.draw(quad, quadsOf(k.every - 6));
        EXPECT_EQ(c.stats().flushes, before + 2);
        pipeline.draw(quad, quadsOf(6));
        EXPECT_EQ(c.stats().flushes, before + 3);
        EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), red);
    }
}

// Past a batch of queued indices a draw waits for the batch before: the
// draws still land whole and in order, and nothing waits for ever.
TEST(GpuDevice, DrawsQueuedPastManyBatchesLandWholeAndInOrder)
{
    GpuRig rig;
    OPEN_RIG(rig, 16, 16);
    Pipeline pipeline(rig);
    auto& c = rig.context();
    // One screen-filling quad drawn over itself, more indices per draw than
    // a batch holds.
    std::vector<uint16_t> indices;
    // Goes on until the length is above the limit, so each draw is past it by at most one quad.
    while (indices.size() <= gpu::Context::indicesInFlight)
        indices.insert(indices.end(), {0, 1, 2, 0, 2, 3});
    for (Rgba colour : {red, green, blue}) {
        c.clearDepth(rig.depth, 1.0f);
        pipeline.draw({vertex(-1, -1, 0.5f, colour), vertex(-1, 1, 0.5f, colour), vertex(1, 1, 0.5f, colour),
                       vertex(1, -1, 0.5f, colour)},
                      indices);
    }
    rig.swapChain->present(false);
    EXPECT_EQ(rig.pixel(rig.swapChain->readPixels(), 8, 8), blue);
}

// The window map turns a pixel's window position back into the normalised
// device position its triangle put there, whichever way up the target is
// and wherever the viewport lies: a quad whose texture coordinates are its
// own device positions finds no difference anywhere in the viewport.
TEST(GpuDevice, WindowMapGivesBackEachPixelsDevicePosition)
{
    const std::string source = std::string(R"(#version 450 core
layout(location = 0) in vec4 colour;
layout(location = 1) in vec2 uv;
layout(std140, binding = )") + std::to_string(gpu::windowBinding) + R"() uniform Window { vec4 windowToNdc; };
layout(location = 0) out vec4 target;
void main()
{
    vec2 ndc = gl_FragCoord.xy * windowToNdc.xy + windowToNdc.zw;
    target = vec4(abs(ndc - uv) * 64.0, 1.0, 1.0);
}
)";
    GpuRig rig;
    OPEN_RIG(rig, 32, 32);
    Pipeline pipeline(rig, source.c_str());
    const std::vector<Vertex> quad = {vertex(-1, -1, 0.5f, red, -1, -1), vertex(-1, 1, 0.5f, red, -1, 1),
                                      vertex(1, 1, 0.5f, red, 1, 1), vertex(1, -1, 0.5f, red, 1, -1)};
    const std::vector<uint16_t> both = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}; // either winding
    auto& c = rig.context();
    gpu::RasterizerState* noCull = rig.device->createRasterizerState(rasterizer(gpu::CullMode::None, false));
    c.setRasterizerState(noCull);
    gpu::Texture2D* texture = rig.device->createTexture2D(32, 32, nullptr);
    gpu::RenderTarget* surface = rig.device->createRenderTarget(texture);
    texture->release();
    struct Case {
        const char* what;
        gpu::RenderTarget* target;
        gpu::Viewport viewport;
    };
    // The second viewport leaves 3 rows free above and 5 below, and 6 columns on either side. With
    // unequal gaps, a map that measured y from the wrong edge would be off by two rows.
    const Case cases[] = {
        {"the frame, whole", rig.swapChain->backBuffer(), {0, 0, 32, 32, 0, 1}},
        {"the frame, a viewport off its corner", rig.swapChain->backBuffer(), {6, 3, 20, 24, 0, 1}},
        {"a render surface, whole", surface, {0, 0, 32, 32, 0, 1}},
        {"a render surface, a viewport off its corner", surface, {6, 3, 20, 24, 0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.setRenderTarget(k.target, nullptr);
        c.setViewport(k.viewport);
        // White leaves red and green at 255, so a pixel the quad did not reach fails the limit of
        // 2 below.
        const float clear[4] = {1, 1, 1, 1};
        c.clearRenderTarget(k.target, clear);
        pipeline.draw(quad, both);
        std::vector<uint8_t> pixels;
        if (k.target == surface) {
            pixels = c.readPixels(surface);
        } else {
            rig.swapChain->present(false);
            pixels = rig.swapChain->readPixels();
        }
        ASSERT_EQ(pixels.size(), size_t(32 * 32 * 4));
        int inside = 0;
        for (int y = int(k.viewport.y); y < int(k.viewport.y + k.viewport.height); ++y)
            for (int x = int(k.viewport.x); x < int(k.viewport.x + k.viewport.width); ++x) {
                const size_t i = (size_t(y) * 32 + size_t(x)) * 4;
                // Two steps of 255 at a scale of 64 allow an error of about 0.00012 in device
                // units, enough for rounding and far less than a pixel.
                ASSERT_LE(std::max(pixels[i], pixels[i + 1]), 2) << x << ", " << y;
                ASSERT_EQ(pixels[i + 2], 255) << x << ", " << y << " not drawn";
                ++inside;
            }
        // Guards against a loop that checked nothing: 1024 pixels for the whole target and 480 for
        // the 20 × 24 viewport.
        EXPECT_EQ(inside, int(k.viewport.width * k.viewport.height));
    }
    // Restores the rig's target, viewport and rasterizer before the surface and the state are
    // released.
    c.setRenderTarget(rig.swapChain->backBuffer(), rig.depth);
    c.setViewport({0, 0, 32, 32, 0, 1});
    c.setRasterizerState(nullptr);
    surface->release();
    noCull->release();
}

} // namespace
