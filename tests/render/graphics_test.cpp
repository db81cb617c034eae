/*
 * Makes vertex and index buffers through a graphics object, then reads sizes, bytes, bindings and
 * draw counts back from the device context. Four of the tests open a rig whose graphics object
 * yields Direct3D 11 buffers, which is what makes the casts to those types valid; the last uses
 * the plain base class without a rig. Binding changes state on the rig's context, so the order of
 * bind() calls within a test decides what the later checks see.
 */
#include "tests/render/device_rig.h"

#include "platform/gpu/context.h"

namespace {

namespace gpu = platform::gpu;

// The cast is unchecked, so the buffer has to come from the rig's graphics object. It also has to
// hold data, since an empty wrapper has a null device buffer.
uint32_t widthOf(gfx::VertexBuffer* b)
{
    return static_cast<gfx::D3D11VertexBuffer*>(b)->deviceBuffer()->desc().byteWidth;
}

uint32_t widthOf(gfx::IndexBuffer* b)
{
    return static_cast<gfx::D3D11IndexBuffer*>(b)->deviceBuffer()->desc().byteWidth;
}

TEST(Graphics, ByteWidthsRoundDownToWholeElements)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    // At 8 bytes a vertex, 20 bytes hold two whole vertices and 4 bytes over, so 16 are kept. The
    // index buffers lose nothing: 7 × 2 = 14 and 3 × 4 = 12.
    std::unique_ptr<gfx::VertexBuffer> twoVertices(rig.graphics->createVertexBuffer(std::vector<uint8_t>(20, 7)));
    std::unique_ptr<gfx::IndexBuffer> seven16(rig.graphics->createIndexBuffer16(std::vector<uint16_t>(7, 1)));
    std::unique_ptr<gfx::IndexBuffer> three32(rig.graphics->createIndexBuffer32(std::vector<uint32_t>(3, 1)));
    EXPECT_EQ(widthOf(twoVertices.get()), 16u);
    EXPECT_EQ(widthOf(seven16.get()), 14u);
    EXPECT_EQ(widthOf(three32.get()), 12u);
    // The two whole vertices survive, the partial one is gone.
    EXPECT_EQ(rig.context().readBuffer(static_cast<gfx::D3D11VertexBuffer*>(twoVertices.get())->deviceBuffer()),
              std::vector<uint8_t>(16, 7));
}

TEST(Graphics, BindSetsStrideEightAndTheIndexFormatItWasMadeWith)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    std::unique_ptr<gfx::VertexBuffer> vertices(rig.graphics->createVertexBuffer(std::vector<uint8_t>(16, 0)));
    std::unique_ptr<gfx::IndexBuffer> sixteen(rig.graphics->createIndexBuffer16({0, 1, 2}));
    std::unique_ptr<gfx::IndexBuffer> thirtyTwo(rig.graphics->createIndexBuffer32({0, 1, 2}));
    auto& c = rig.context();
    EXPECT_TRUE(vertices->bind());
    EXPECT_EQ(c.vertexBuffer(), static_cast<gfx::D3D11VertexBuffer*>(vertices.get())->deviceBuffer());
    EXPECT_EQ(c.vertexStride(), 8u);
    EXPECT_EQ(c.vertexOffset(), 0u);
    EXPECT_TRUE(sixteen->bind());
    EXPECT_EQ(uint32_t(c.indexFormat()), 57u);
    EXPECT_TRUE(thirtyTwo->bind());
    EXPECT_EQ(uint32_t(c.indexFormat()), 42u);
}

TEST(Graphics, IndexCountIsThreeTimesTheTriangleCount)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    struct Case {
        int32_t vertices, triangles;
        uint64_t indices;
    };
    // The triangle count alone decides: 5 gives 15 indices even with 0 vertices, and −2 has to
    // give 0 instead of wrapping to a huge unsigned count.
    for (const Case& k : {Case{100, 0, 0}, Case{0, 5, 15}, Case{7, -2, 0}}) {
        // The counter runs on from case to case, so each draw is judged by the difference.
        const uint64_t before = rig.context().stats().indicesRequested;
        rig.graphics->drawIndexed(k.vertices, k.triangles);
        EXPECT_EQ(rig.context().stats().indicesRequested - before, k.indices) << k.vertices << " " << k.triangles;
    }
}

TEST(Graphics, EmptyRequestGivesAWrapperThatBindsAndReleasesNothing)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    std::unique_ptr<gfx::VertexBuffer> bound(rig.graphics->createVertexBuffer(std::vector<uint8_t>(8, 0)));
    std::unique_ptr<gfx::IndexBuffer> boundIndices(rig.graphics->createIndexBuffer16({0, 0, 0}));
    bound->bind();
    boundIndices->bind();
    // Raw pointers, because these wrappers are deleted by hand below, before the last look at what
    // is bound.
    auto* empty = rig.graphics->createVertexBuffer({});
    auto* emptyIndices = rig.graphics->createIndexBuffer32({});
    auto* partial = rig.graphics->createIndexBuffer16({});
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(emptyIndices, nullptr);
    EXPECT_EQ(static_cast<gfx::D3D11VertexBuffer*>(empty)->deviceBuffer(), nullptr);
    EXPECT_EQ(static_cast<gfx::D3D11IndexBuffer*>(emptyIndices)->deviceBuffer(), nullptr);
    EXPECT_TRUE(empty->bind());
    EXPECT_TRUE(emptyIndices->bind());
    // What was bound before stays bound.
    EXPECT_EQ(rig.context().vertexBuffer(), static_cast<gfx::D3D11VertexBuffer*>(bound.get())->deviceBuffer());
    EXPECT_EQ(rig.context().indexBuffer(), static_cast<gfx::D3D11IndexBuffer*>(boundIndices.get())->deviceBuffer());
    empty->refresh();
    delete empty;
    delete emptyIndices;
    delete partial;
    rig.swapChain->present(false);
    EXPECT_EQ(rig.context().vertexBuffer(), static_cast<gfx::D3D11VertexBuffer*>(bound.get())->deviceBuffer());
}

TEST(Graphics, PlainBaseMakesBuffersThatHoldNothing)
{
    gfx::Graphics plain;
    std::unique_ptr<gfx::VertexBuffer> v(plain.createVertexBuffer(std::vector<uint8_t>(16, 0)));
    std::unique_ptr<gfx::IndexBuffer> i(plain.createIndexBuffer16({0, 1, 2}));
    // Unlike the rig's empty wrappers, whose bind() reports true, these report false.
    EXPECT_FALSE(v->bind());
    EXPECT_FALSE(i->bind());
    plain.drawIndexed(3, 1);
}

} // namespace
