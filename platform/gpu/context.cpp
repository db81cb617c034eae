#include "platform/gpu/context.h"

#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::gpu {

namespace {

// Pixel-stage constant buffers share GL's binding points with the vertex
// stage's; they start here. The GLSL programs declare their blocks so.
constexpr GLuint pixelBindingBase = 16;

GLenum comparison(Comparison c)
{
    switch (c) {
    case Comparison::Never: return GL_NEVER;
    case Comparison::Less: return GL_LESS;
    case Comparison::Equal: return GL_EQUAL;
    case Comparison::LessEqual: return GL_LEQUAL;
    case Comparison::Greater: return GL_GREATER;
    case Comparison::NotEqual: return GL_NOTEQUAL;
    case Comparison::GreaterEqual: return GL_GEQUAL;
    case Comparison::Always: return GL_ALWAYS;
    }
    return GL_LESS;
}

GLenum blendFactor(Blend b)
{
    switch (b) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum blendOp(BlendOp op)
{
    switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

void flipRows(std::vector<uint8_t>& bytes, size_t rowBytes, int rows)
{
    std::vector<uint8_t> row(rowBytes);
    for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = bytes.data() + size_t(top) * rowBytes;
        uint8_t* b = bytes.data() + size_t(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

} // namespace

Context::Context(Device& device) : device_(device) {}

Context::~Context()
{
    if (batchFence_)
        glDeleteSync(static_cast<GLsync>(batchFence_));
    if (depthClearFramebuffer_)
        glDeleteFramebuffers(1, &depthClearFramebuffer_);
    if (windowBuffer_)
        glDeleteBuffers(1, &windowBuffer_);
    if (streamedIndices_)
        glDeleteBuffers(1, &streamedIndices_);
    for (auto& [pair, program] : programs_)
        if (program)
            glDeleteProgram(program);
}

void Context::setVertexBuffer(Buffer* buffer, uint32_t stride, uint32_t offset)
{
    vertexBuffer_ = buffer;
    vertexStride_ = stride;
    vertexOffset_ = offset;
}

void Context::setIndexBuffer(Buffer* buffer, Format format, uint32_t offset)
{
    indexBuffer_ = buffer;
    indexFormat_ = format;
    indexOffset_ = offset;
}

void Context::setVertexConstantBuffer(int slot, Buffer* buffer)
{
    if (slot >= 0 && slot < vertexConstantSlots)
        vertexConstants_[slot] = buffer;
}

void Context::setPixelConstantBuffer(int slot, Buffer* buffer)
{
    if (slot >= 0 && slot < pixelConstantSlots)
        pixelConstants_[slot] = buffer;
}

void Context::setPixelShaderResource(int slot, Texture2D* texture)
{
    if (slot >= 0 && slot < pixelResourceSlots)
        pixelResources_[slot] = texture;
}

void Context::updateSubresource(Buffer* buffer, const void* data)
{
    if (!buffer || !data)
        return;
    buffer->realise();
    glNamedBufferSubData(buffer->glName(), 0, buffer->desc().byteWidth, data);
    ++stats_.bufferUpdates;
}

void* Context::mapDiscard(Buffer* buffer)
{
    if (!buffer || buffer->desc().usage != Usage::Dynamic)
        return nullptr;
    buffer->realise();
    return buffer->bytes_.data();
}

void Context::unmap(Buffer* buffer)
{
    if (!buffer || buffer->desc().usage != Usage::Dynamic)
        return;
    // Respecifying the store orphans what earlier draws may still read.
    glNamedBufferData(buffer->glName(), buffer->desc().byteWidth, buffer->bytes_.data(), GL_DYNAMIC_DRAW);
    ++stats_.bufferUpdates;
}

void Context::setRenderTarget(RenderTarget* target, DepthStencil* depth)
{
    target_ = target;
    depth_ = depth;
}

// Clears go through a framebuffer: a software rasterizer then only notes
// them and clears each tile as it draws it, where clearing the texture
// itself writes every sample at once. Scissor and write masks would limit a
// framebuffer clear; Direct3D's ignores them, and every draw sets its own.
bool Context::clearBound(uint32_t buffer, const float* value)
{
    forgetApplied();
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    glDisable(GL_SCISSOR_TEST);
    if (buffer == GL_COLOR)
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    else
        glDepthMask(GL_TRUE);
    glClearBufferfv(buffer, 0, value);
    return true;
}

void Context::clearRenderTarget(RenderTarget* target, const float rgba[4])
{
    if (!target)
        return;
    target->realise();
    forgetApplied();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->glName());
    if (!clearBound(GL_COLOR, rgba))
        glClearTexImage(target->texture()->glName(), 0, GL_RGBA, GL_FLOAT, rgba);
    // A new picture: its first triangles, the nearest, hold the most pixels,
    // and the rasterizer's threads would sit idle for a whole flush's worth.
    indicesSinceFlush_ = std::max(indicesSinceFlush_, indicesAFlushInto(target) - indicesToFirstFlush);
}

void Context::clearDepth(DepthStencil* depth, float value)
{
    if (!depth)
        return;
    depth->realise();
    // Through the bound target when the depth buffer goes with it: the
    // clear then joins that target's next drawing.
    const bool withTarget = target_ && depth_ == depth && target_->width() == depth->width() &&
                            target_->height() == depth->height() && target_->texture()->samples() == depth->samples();
    if (withTarget) {
        applyTarget();
        if (clearBound(GL_DEPTH, &value))
            return;
    } else {
        forgetApplied();
        if (!depthClearFramebuffer_)
            glCreateFramebuffers(1, &depthClearFramebuffer_);
        glNamedFramebufferDrawBuffer(depthClearFramebuffer_, GL_NONE);
        glNamedFramebufferTexture(depthClearFramebuffer_, GL_DEPTH_ATTACHMENT, depth->glName(), 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthClearFramebuffer_);
        const bool cleared = clearBound(GL_DEPTH, &value);
        // Not kept attached: a released depth buffer would live on in it.
        glNamedFramebufferTexture(depthClearFramebuffer_, GL_DEPTH_ATTACHMENT, 0, 0);
        if (cleared)
            return;
    }
    glClearTexImage(depth->glName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
}

uint32_t Context::program()
{
    if (!vertexShader_ || !pixelShader_)
        return 0;
    auto key = std::make_pair(vertexShader_, pixelShader_);
    auto found = programs_.find(key);
    if (found != programs_.end())
        return found->second;
    vertexShader_->realise();
    pixelShader_->realise();
    GLuint program = 0;
    if (vertexShader_->usable() && pixelShader_->usable()) {
        program = glCreateProgram();
        glAttachShader(program, vertexShader_->glName());
        glAttachShader(program, pixelShader_->glName());
        glLinkProgram(program);
        glDetachShader(program, vertexShader_->glName());
        glDetachShader(program, pixelShader_->glName());
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::printf("shader link failed: %s\n", log);
            std::fflush(stdout);
            glDeleteProgram(program);
            program = 0;
        }
    }
    programs_[key] = program;
    return program;
}

void Context::applyTarget()
{
    target_->realise();
    const GLuint fbo = target_->glName();
    GLuint depthName = 0;
    uint64_t depthSerial = 0;
    if (depth_) {
        depth_->realise();
        depthName = depth_->glName();
        depthSerial = depth_->serial_;
    }
    if (target_->attachedDepth_ != depthSerial) {
        glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, depthName, 0);
        target_->attachedDepth_ = depthSerial;
    }
    const Viewport& v = viewport_;
    const Viewport& was = applied_.viewport;
    if (applied_.target && applied_.renderTarget == target_ && applied_.depth == depth_ && was.x == v.x &&
        was.y == v.y && was.width == v.width && was.height == v.height && was.minDepth == v.minDepth &&
        was.maxDepth == v.maxDepth)
        return;
    applied_.target = true;
    applied_.renderTarget = target_;
    applied_.depth = depth_;
    applied_.viewport = v;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // A flipped target puts Direct3D's top row at memory row 0. The upper-left
    // origin also flips which winding GL calls front-facing, so the facing
    // seen on the finished image stays what the rasterizer state asks for.
    glClipControl(target_->flipped() ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    const float y = target_->flipped() ? v.y : float(target_->height()) - (v.y + v.height);
    glViewportIndexedf(0, v.x, y, v.width, v.height);
    glDepthRangef(v.minDepth, v.maxDepth);
    applyWindowMap(v.x, y, v.width, v.height, target_->flipped());
}

void Context::applyWindowMap(float x, float y, float width, float height, bool flipped)
{
    if (!(width > 0.0f) || !(height > 0.0f))
        return;
    // ndc = 2 (window − corner) / size − 1; an upper-left origin negates the
    // normalised y before the viewport maps it to the window.
    const float map[4] = {2.0f / width, (flipped ? -2.0f : 2.0f) / height, -1.0f - 2.0f * x / width,
                          flipped ? 1.0f + 2.0f * y / height : -1.0f - 2.0f * y / height};
    if (windowBuffer_ && std::memcmp(map, windowMap_, sizeof map) == 0)
        return;
    if (!windowBuffer_) {
        glCreateBuffers(1, &windowBuffer_);
        glNamedBufferStorage(windowBuffer_, sizeof map, nullptr, GL_DYNAMIC_STORAGE_BIT);
        glBindBufferBase(GL_UNIFORM_BUFFER, windowBinding, windowBuffer_);
    }
    glNamedBufferSubData(windowBuffer_, 0, sizeof map, map);
    std::memcpy(windowMap_, map, sizeof map);
}

void Context::applyStates()
{
    static const RasterizerDesc defaultRasterizer;
    static const DepthStencilDesc defaultDepth;
    static const BlendDesc defaultBlend;
    if (applied_.states && applied_.rasterizer == rasterizer_ && applied_.depthState == depthState_ &&
        applied_.blend == blend_)
        return;
    applied_.states = true;
    applied_.rasterizer = rasterizer_;
    applied_.depthState = depthState_;
    applied_.blend = blend_;
    const RasterizerDesc& r = rasterizer_ ? rasterizer_->desc() : defaultRasterizer;
    const DepthStencilDesc& d = depthState_ ? depthState_->desc() : defaultDepth;
    const BlendDesc& b = blend_ ? blend_->desc() : defaultBlend;

    glPolygonMode(GL_FRONT_AND_BACK, r.fill == FillMode::Solid ? GL_FILL : GL_LINE);
    if (r.cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    // Counter-clockwise as seen on screen; GL's window y points up like the
    // screen's, so the windings agree.
    glFrontFace(r.frontCounterClockwise ? GL_CCW : GL_CW);
    if (r.depthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);

    if (d.depthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
        glDepthFunc(comparison(d.depthFunc));
    } else {
        glDisable(GL_DEPTH_TEST);
    }

    if (b.alphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (b.enable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(blendFactor(b.src), blendFactor(b.dest), blendFactor(b.srcAlpha),
                            blendFactor(b.destAlpha));
        glBlendEquationSeparate(blendOp(b.op), blendOp(b.opAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    glColorMask((b.writeMask & 1) != 0, (b.writeMask & 2) != 0, (b.writeMask & 4) != 0,
                (b.writeMask & 8) != 0);
}

void Context::applyInput()
{
    layout_->realise();
    vertexBuffer_->realise();
    if (indexBuffer_)
        indexBuffer_->realise();
    const GLuint vao = layout_->glName();
    // Without an index buffer the draw brings its own: the one bound stays.
    Applied& a = applied_;
    const GLuint indices = indexBuffer_ ? indexBuffer_->glName() : a.indexBuffer;
    if (a.input && a.vertexArray == vao && a.vertexBuffer == vertexBuffer_->glName() &&
        a.vertexOffset == vertexOffset_ && a.vertexStride == vertexStride_ && a.indexBuffer == indices)
        return;
    const bool sameArray = a.input && a.vertexArray == vao;
    a.input = true;
    a.vertexArray = vao;
    a.vertexBuffer = vertexBuffer_->glName();
    a.vertexOffset = vertexOffset_;
    a.vertexStride = vertexStride_;
    glBindVertexArray(vao);
    glVertexArrayVertexBuffer(vao, 0, vertexBuffer_->glName(), GLintptr(vertexOffset_), GLsizei(vertexStride_));
    if (indexBuffer_ || !sameArray) {
        a.indexBuffer = indexBuffer_ ? indexBuffer_->glName() : 0;
        glVertexArrayElementBuffer(vao, a.indexBuffer);
    }
}

void Context::applyBindings()
{
    const bool known = applied_.bindings;
    applied_.bindings = true;
    auto bindConstants = [&](Buffer* b, GLuint binding, uint32_t& was) {
        if (b)
            b->realise();
        const GLuint name = b ? b->glName() : 0;
        if (known && was == name)
            return;
        was = name;
        glBindBufferBase(GL_UNIFORM_BUFFER, binding, name);
    };
    for (int slot = 0; slot < vertexConstantSlots; ++slot)
        bindConstants(vertexConstants_[slot], GLuint(slot), applied_.constants[slot]);
    for (int slot = 0; slot < pixelConstantSlots; ++slot)
        bindConstants(pixelConstants_[slot], pixelBindingBase + GLuint(slot),
                      applied_.constants[vertexConstantSlots + slot]);
    for (int slot = 0; slot < pixelResourceSlots; ++slot) {
        Texture2D* t = pixelResources_[slot];
        if (t)
            t->realise();
        const GLuint name = t ? t->glName() : 0;
        if (known && applied_.resources[slot] == name)
            continue;
        applied_.resources[slot] = name;
        glBindTextureUnit(GLuint(slot), name);
    }
}

bool Context::prepareDraw(bool indexBufferNeeded)
{
    if (!target_ || !layout_ || !vertexBuffer_ || (indexBufferNeeded && !indexBuffer_))
        return false;
    const GLuint prog = program();
    if (!prog)
        return false;
    applyTarget();
    applyStates();
    applyInput();
    applyBindings();
    if (applied_.program != prog) {
        applied_.program = prog;
        glUseProgram(prog);
    }
    return true;
}

void Context::drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    ++stats_.draws;
    stats_.indicesRequested += indexCount;
    if (!indexBuffer_)
        return;
    // Direct3D reads nothing past the end of an index buffer; never let GL.
    const uint32_t indexBytes = indexFormat_ == Format::R32Uint ? 4 : 2;
    const uint32_t width = indexBuffer_->desc().byteWidth;
    const uint32_t available = indexOffset_ >= width ? 0 : (width - indexOffset_) / indexBytes;
    if (startIndex >= available)
        return;
    indexCount = std::min(indexCount, available - startIndex);
    if (indexCount == 0 || !prepareDraw(true))
        return;
    const auto offset = uintptr_t(indexOffset_) + uintptr_t(startIndex) * indexBytes;
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(indexCount),
                             indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
    limitQueuedDraws(indexCount);
}

void Context::drawIndexedFrom(const void* indices, uint32_t indexCount, Format format, int32_t baseVertex)
{
    ++stats_.draws;
    stats_.indicesRequested += indexCount;
    if (!indices || indexCount == 0 || !prepareDraw(false))
        return;
    const uint32_t indexBytes = format == Format::R32Uint ? 4 : 2;
    if (!streamedIndices_)
        glCreateBuffers(1, &streamedIndices_);
    if (applied_.indexBuffer != streamedIndices_) {
        glVertexArrayElementBuffer(applied_.vertexArray, streamedIndices_);
        applied_.indexBuffer = streamedIndices_;
    }
    // A new store each draw: the draws queued before still read the old one.
    glNamedBufferData(streamedIndices_, GLsizeiptr(indexCount) * indexBytes, indices, GL_STREAM_DRAW);
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(indexCount), indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             nullptr, baseVertex);
    limitQueuedDraws(indexCount);
}

void Context::limitQueuedDraws(uint32_t indexCount)
{
    // A software rasterizer (Mesa's llvmpipe) bins every queued triangle
    // into memory of its own until its threads have drawn it, and takes new
    // memory rather than waiting while they are behind: a far view queued
    // whole held over half a gigabyte. A fence after each batch, and a wait
    // for the one before it, keep one batch drawing while the next is
    // queued. A GPU is far ahead of these waits.
    //
    // Its threads start on what is queued only when it is flushed: a flush
    // every few thousand triangles has them draw while this thread queues
    // the rest, rather than after the whole batch.
    indicesSinceFlush_ += indexCount;
    if (indicesSinceFlush_ >= indicesAFlushInto(target_))
        flush();
    indicesSinceFence_ += indexCount;
    if (indicesSinceFence_ < indicesInFlight)
        return;
    indicesSinceFence_ = 0;
    GLsync fresh = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (batchFence_) {
        const auto previous = static_cast<GLsync>(batchFence_);
        constexpr GLuint64 patience = 2'000'000'000; // ns; a fence never signalled must not hang the frame
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, patience);
        glDeleteSync(previous);
    }
    batchFence_ = fresh;
}

uint64_t Context::indicesAFlushInto(const RenderTarget* target)
{
    // Several samples a pixel make the rasterizer's threads, not this one,
    // bound the frame, and each flush ends a scene that they all finish
    // together: a multisampled picture is handed over with the fences only.
    return target && target->texture()->samples() > 1 ? indicesInFlight : indicesAFlush;
}

void Context::flush()
{
    ++stats_.flushes;
    indicesSinceFlush_ = 0;
    glFlush();
}

void Context::finish()
{
    glFinish();
}

std::vector<uint8_t> Context::readPixels(RenderTarget* target)
{
    if (!target)
        return {};
    target->realise();
    Texture2D* texture = target->texture();
    const int w = texture->width(), h = texture->height();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (texture->samples() > 1) {
        // Resolve through a temporary single-sampled framebuffer.
        GLuint resolved = 0, fbo = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &resolved);
        glTextureStorage2D(resolved, 1, GL_RGBA8, w, h);
        glCreateFramebuffers(1, &fbo);
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, resolved, 0);
        glBlitNamedFramebuffer(target->glName(), fbo, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glGetTextureImage(resolved, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size()), pixels.data());
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &resolved);
    } else {
        glGetTextureImage(texture->glName(), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size()), pixels.data());
    }
    if (!target->flipped())
        flipRows(pixels, size_t(w) * 4, h);
    return pixels;
}

std::vector<float> Context::readDepth(DepthStencil* depth)
{
    if (!depth || depth->samples() > 1)
        return {};
    depth->realise();
    const int w = depth->width(), h = depth->height();
    std::vector<float> values(size_t(w) * size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(depth->glName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT, GLsizei(values.size() * 4), values.data());
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    flipRows(bytes, size_t(w) * 4, h);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

std::vector<uint8_t> Context::readBuffer(Buffer* buffer)
{
    if (!buffer)
        return {};
    buffer->realise();
    std::vector<uint8_t> bytes(buffer->desc().byteWidth);
    glGetNamedBufferSubData(buffer->glName(), 0, GLsizeiptr(bytes.size()), bytes.data());
    return bytes;
}

void Context::forget(Resource* resource)
{
    forgetApplied();
    auto drop = [resource](auto*& slot) {
        if (static_cast<Resource*>(slot) == resource)
            slot = nullptr;
    };
    drop(layout_);
    drop(vertexBuffer_);
    drop(indexBuffer_);
    drop(vertexShader_);
    drop(pixelShader_);
    for (Buffer*& b : vertexConstants_)
        drop(b);
    for (Buffer*& b : pixelConstants_)
        drop(b);
    for (Texture2D*& t : pixelResources_)
        drop(t);
    drop(rasterizer_);
    drop(depthState_);
    drop(blend_);
    drop(target_);
    drop(depth_);
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (static_cast<Resource*>(it->first.first) == resource ||
            static_cast<Resource*>(it->first.second) == resource) {
            if (it->second)
                glDeleteProgram(it->second);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::gpu
