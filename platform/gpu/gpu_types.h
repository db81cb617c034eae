#pragma once

#include <cstdint>

// Descriptions of the device's objects, shaped like the Direct3D 11 ones the
// renderer and the scene library were written against. Formats keep their
// DXGI numbers because callers store and compare them.
namespace platform::gpu {

enum class Format : uint32_t {
    Unknown = 0,
    R32G32B32A32Float = 2,
    R32G32Float = 16,
    R8G8B8A8Unorm = 28,
    D32Float = 40,
    R32Uint = 42,
    R16Uint = 57,
};

enum class Usage { Default, Immutable, Dynamic };

enum class BindFlag { VertexBuffer, IndexBuffer, ConstantBuffer };

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::Default;
    BindFlag bind = BindFlag::VertexBuffer;
};

enum class Topology { TriangleList };

// One vertex attribute. The semantic names the shader input: POSITION,
// COLOR and TEXCOORD reach attribute locations 0, 1 and 2 (plus the index).
struct InputElement {
    const char* semantic = "";
    uint32_t semanticIndex = 0;
    Format format = Format::Unknown;
    uint32_t inputSlot = 0;
    uint32_t byteOffset = 0; // appendAligned: right after the previous element
};
inline constexpr uint32_t appendAligned = 0xffffffffu;

enum class FillMode { Solid, Wireframe };
enum class CullMode { None, Front, Back };

struct RasterizerDesc {
    FillMode fill = FillMode::Solid;
    CullMode cull = CullMode::Back;
    bool frontCounterClockwise = false;
    bool depthClipEnable = true;
};

enum class Comparison { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

// Stencil is never enabled by the game; its fields are accepted and unused.
struct DepthStencilDesc {
    bool depthEnable = true;
    bool depthWrite = true;
    Comparison depthFunc = Comparison::Less;
    bool stencilEnable = false;
};

enum class Blend { Zero, One, SrcAlpha, InvSrcAlpha, SrcColor, InvSrcColor, DestAlpha, InvDestAlpha };
enum class BlendOp { Add, Subtract, RevSubtract, Min, Max };

struct BlendDesc {
    bool alphaToCoverage = false;
    bool enable = false;
    Blend src = Blend::One;
    Blend dest = Blend::Zero;
    BlendOp op = BlendOp::Add;
    Blend srcAlpha = Blend::One;
    Blend destAlpha = Blend::Zero;
    BlendOp opAlpha = BlendOp::Add;
    uint8_t writeMask = 15; // red 1, green 2, blue 4, alpha 8

    // Colour weighted by `colourSource` over what lies beneath, and the
    // coverage added as premultiplied alpha is: straight colour with
    // SrcAlpha, premultiplied colour with One.
    static BlendDesc over(Blend colourSource)
    {
        BlendDesc d;
        d.enable = true;
        d.src = colourSource;
        d.dest = Blend::InvSrcAlpha;
        d.srcAlpha = Blend::One;
        d.destAlpha = Blend::InvSrcAlpha;
        return d;
    }
};

// Top-left origin, as Direct3D measures it.
struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
    float minDepth = 0, maxDepth = 1;
};

} // namespace platform::gpu
