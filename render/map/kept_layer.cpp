#include "render/map/kept_layer.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"

#include <initializer_list>

namespace gfx {

namespace gpu = platform::gpu;

namespace {

// The quad over the covered pixels, from the device corners (left, bottom,
// right, top) in its constants; no vertex input.
const char* const layerVertex = R"(#version 450 core
layout(std140, binding = 0) uniform Rectangle { vec4 corners; };
void main()
{
    int i = gl_VertexID;
    gl_Position = vec4((i == 1 || i == 2) ? corners.z : corners.x, i >= 2 ? corners.w : corners.y, 0.0, 1.0);
}
)";

// Each pixel copied from the same pixel of the picture: the picture is drawn
// as the frame's target is, the same size and the same way up.
const char* const layerPixel = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) out vec4 target;
void main()
{
    target = texelFetch(picture, ivec2(gl_FragCoord.xy), 0);
}
)";

// On a multisampled frame each sample from the same sample of the picture,
// drawn with the frame's own samples: an edge inside the picture is blended
// over the frame's samples beneath it as it would have been drawn straight
// into the frame, not as one resolved colour over them all.
const char* const layerSamplesPixel = R"(#version 450 core
layout(binding = 0) uniform sampler2DMS picture;
layout(location = 0) out vec4 target;
void main()
{
    target = texelFetch(picture, ivec2(gl_FragCoord.xy), gl_SampleID);
}
)";

const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};

} // namespace

KeptLayer::KeptLayer(gpu::Device& device, gpu::Context& context) : device_(device), context_(context)
{
    vertexShader_ = device_.createVertexShader(layerVertex);
    pixelShader_ = device_.createPixelShader(layerPixel);
    samplesPixelShader_ = device_.createPixelShader(layerSamplesPixel);
    laying_ = device_.createBlendState(gpu::BlendDesc::over(gpu::Blend::One));
    gpu::RasterizerDesc raster;
    raster.cull = gpu::CullMode::None;
    bothSides_ = device_.createRasterizerState(raster);
    gpu::DepthStencilDesc noDepth;
    noDepth.depthEnable = false;
    noDepth.depthWrite = false;
    noDepth_ = device_.createDepthStencilState(noDepth);
    const uint8_t unread[32] = {};
    corners_ = device_.createBuffer({sizeof unread, gpu::Usage::Default, gpu::BindFlag::VertexBuffer}, unread);
    const float none[4] = {};
    rectangle_ = device_.createBuffer({sizeof none, gpu::Usage::Default, gpu::BindFlag::ConstantBuffer}, none);
}

KeptLayer::~KeptLayer()
{
    release();
    for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{vertexShader_, pixelShader_, samplesPixelShader_, laying_, bothSides_,
                                                                  noDepth_, corners_, rectangle_})
        if (r)
            r->release();
}

void KeptLayer::release()
{
    for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{target_, texture_, depth_})
        if (r)
            r->release();
    target_ = nullptr;
    texture_ = nullptr;
    depth_ = nullptr;
}

bool KeptLayer::fits(int32_t width, int32_t height, int samples, bool flipped)
{
    if (texture_ && texture_->width() == width && texture_->height() == height && texture_->samples() == samples &&
        flipped_ == flipped)
        return true;
    release();
    texture_ = samples > 1 ? device_.createMultisampledTexture2D(width, height, samples)
                           : device_.createTexture2D(width, height, nullptr);
    target_ = texture_ ? device_.createRenderTarget(texture_, flipped) : nullptr;
    depth_ = device_.createDepthStencil(width, height, samples);
    flipped_ = flipped;
    return texture_ && target_ && depth_;
}

gpu::Shader* KeptLayer::layingShader() const
{
    return texture_ && texture_->samples() > 1 ? samplesPixelShader_ : pixelShader_;
}

// A picture that could not be laid would leave its layer out: without the
// quad's programs the layer is drawn over the frame as it always was.
bool KeptLayer::programUsable(bool samples)
{
    Usable& usable = usable_[samples ? 1 : 0];
    if (!usable.checked) {
        context_.setVertexShader(vertexShader_);
        context_.setPixelShader(samples ? samplesPixelShader_ : pixelShader_);
        usable.usable = context_.programUsable();
        usable.checked = true;
    }
    return usable.usable;
}

bool KeptLayer::begin(const std::array<int32_t, 4>& covered)
{
    gpu::RenderTarget* target = context_.renderTarget();
    if (drawing_ || !target)
        return false;
    const gpu::Viewport& v = context_.viewport();
    if (v.x != 0 || v.y != 0 || v.width != float(target->width()) || v.height != float(target->height()))
        return false;
    const int samples = target->texture()->samples();
    if (!programUsable(samples > 1) || !fits(target->width(), target->height(), samples, target->flipped()))
        return false;
    covered_ = covered;
    frameTarget_ = target;
    frameDepth_ = context_.depthStencil();
    context_.setPixelShaderResource(0, nullptr);
    context_.setRenderTarget(target_, depth_);
    const float nothing[4] = {0, 0, 0, 0};
    context_.clearRenderTarget(target_, nothing);
    context_.clearDepth(depth_, 1.0f);
    drawing_ = true;
    ++redraws_;
    return true;
}

void KeptLayer::end()
{
    if (!drawing_)
        return;
    context_.setRenderTarget(frameTarget_, frameDepth_);
    drawing_ = false;
    lay();
}

void KeptLayer::lay()
{
    const auto [left, top, right, bottom] = covered_;
    if (left >= right || top >= bottom || !texture_)
        return;
    const float w = float(texture_->width()), h = float(texture_->height());
    const float corners[4] = {2.0f * float(left) / w - 1.0f, 1.0f - 2.0f * float(bottom) / h,
                              2.0f * float(right) / w - 1.0f, 1.0f - 2.0f * float(top) / h};
    context_.updateSubresource(rectangle_, corners);
    context_.setVertexShader(vertexShader_);
    context_.setPixelShader(layingShader());
    context_.setVertexConstantBuffer(0, rectangle_);
    context_.setPixelShaderResource(0, texture_);
    context_.setVertexBuffer(corners_, 8, 0);
    context_.setRasterizerState(bothSides_);
    context_.setDepthStencilState(noDepth_);
    context_.setBlendState(laying_);
    context_.drawIndexedFrom(quadIndices, 6, gpu::Format::R16Uint, 0);
    // Not left bound while the picture is drawn into again.
    context_.setPixelShaderResource(0, nullptr);
}

} // namespace gfx
