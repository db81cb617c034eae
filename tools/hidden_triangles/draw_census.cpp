/*
 * Counts how many samples each piece of the drawn geometry still shows against a finished frame's
 * depth. The GL entry points at the end catch the program's calls and pass them on to the
 * library's own functions. Between begin() and end() a draw that tally::handle does not take is
 * issued as queries with writes off, one for each piece that setCuts() defines, and clears are
 * dropped so that the depth survives. Outside a census, drawOnly() can limit drawing to chosen
 * index buffers. The state is in plain globals without locks.
 */
#include "draw_census.h"
#include "fragment_tally.h"

#include "platform/gpu/gl.h"

#include <algorithm>
#include <dlfcn.h>

namespace census {

namespace {

bool taking = false;
// Index buffers whose draws go through; empty lets all through. A running census does not consult
// it.
std::set<uint32_t> only;
int32_t draws = 0;
// Cuts are triangle numbers within the index buffer and must ascend, as partsOf() only moves
// forward.
std::map<uint32_t, std::vector<uint64_t>> cutsByBuffer;
std::vector<Piece> pieces;
// Runs parallel to pieces: queries[i] holds the count for pieces[i] until end() reads it.
std::vector<GLuint> queries;

using DrawFn = void(APIENTRYP)(GLenum, GLsizei, GLenum, const void*, GLint);
using ClearBufferFn = void(APIENTRYP)(GLenum, GLint, const GLfloat*);
using ClearTexFn = void(APIENTRYP)(GLuint, GLint, GLenum, GLenum, const void*);

template <typename Fn>
Fn next(const char* name)
{
    // RTLD_NEXT skips this program's own definition; a plain lookup could find that one and make
    // the wrapper call itself.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The draw's parts: whole, or cut where its buffer's groups start.
std::vector<std::pair<uint64_t, uint64_t>> partsOf(uint32_t buffer, uint64_t first, uint64_t count)
{
    // Triangles 10 to 29 with cuts at 0, 15, 25 and 40 give (10, 5), (15, 10) and (25, 5). A cut
    // at the very start is passed over, so it makes no empty part.
    std::vector<std::pair<uint64_t, uint64_t>> parts;
    const auto found = cutsByBuffer.find(buffer);
    uint64_t at = first;
    if (found != cutsByBuffer.end())
        for (const uint64_t cut : found->second)
            if (cut > at && cut < first + count) {
                parts.emplace_back(at, cut - at);
                at = cut;
            }
    parts.emplace_back(at, first + count - at);
    return parts;
}

void queryDraw(DrawFn draw, GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex)
{
    GLint buffer = 0, func = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    GLboolean depthMask = GL_TRUE, colourMask[4] = {};
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    // With writes off, each draw is tested against the same depth, whatever the order of the
    // draws.
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // What the frame kept is at the depth it was drawn at: equal passes.
    if (func == GL_LESS || func == GL_EQUAL)
        glDepthFunc(GL_LEQUAL);
    const uint64_t indexBytes = type == GL_UNSIGNED_INT ? 4 : type == GL_UNSIGNED_SHORT ? 2 : 1;
    // The pointer is a byte offset into the bound index buffer: 600 with 2-byte indices is index
    // 300, triangle 100.
    const uint64_t first = reinterpret_cast<uintptr_t>(indices) / indexBytes / 3;
    for (const auto& [at, n] : partsOf(uint32_t(buffer), first, uint64_t(count) / 3)) {
        queries.push_back(sampledDraw(draw, mode, GLsizei(n * 3), type,
                                      reinterpret_cast<const void*>(uintptr_t(at * 3 * indexBytes)), baseVertex));
        pieces.push_back({uint32_t(buffer), at, n, 0, draws});
    }
    ++draws;
    glDepthFunc(GLenum(func));
    glDepthMask(depthMask);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
}

} // namespace

// The caller owns the returned query and must delete it. No other GL_SAMPLES_PASSED query may be
// active, since GL does not nest them.
uint32_t sampledDraw(DrawElementsFn draw, unsigned mode, int count, unsigned type, const void* indices,
                     int baseVertex)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw(mode, count, type, indices, baseVertex);
    glEndQuery(GL_SAMPLES_PASSED);
    return query;
}

void setCuts(std::map<uint32_t, std::vector<uint64_t>> cuts) { cutsByBuffer = std::move(cuts); }

void drawOnly(std::set<uint32_t> buffers) { only = std::move(buffers); }

// The depth buffer must already hold the finished frame when the draws are repeated.
void begin()
{
    taking = true;
    draws = 0;
    pieces.clear();
    queries.clear();
}

std::vector<Piece> end()
{
    taking = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        GLuint64 samples = 0;
        // Asking for the result waits for the GPU, so it is left until the draws have all been
        // issued.
        glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &samples);
        pieces[i].samples = samples;
    }
    if (!queries.empty())
        glDeleteQueries(GLsizei(queries.size()), queries.data());
    queries.clear();
    return std::move(pieces);
}

} // namespace census

// The game's calls into GL land here first: this program's own definitions
// come before the library's.
extern "C" {

void APIENTRY glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                       GLint baseVertex)
{
    static const auto draw = census::next<census::DrawFn>("glDrawElementsBaseVertex");
    // The tally comes first: a draw it handles is neither counted nor passed on here.
    if (tally::handle(draw, mode, count, type, indices, baseVertex))
        return;
    if (census::taking) {
        census::queryDraw(draw, mode, count, type, indices, baseVertex);
        return;
    }
    if (!census::only.empty()) {
        GLint buffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
        if (!census::only.count(uint32_t(buffer)))
            return;
    }
    draw(mode, count, type, indices, baseVertex);
}

void APIENTRY glAttachShader(GLuint program, GLuint shader)
{
    using AttachFn = void(APIENTRYP)(GLuint, GLuint);
    static const auto attach = census::next<AttachFn>("glAttachShader");
    tally::noteShader(program, shader);
    attach(program, shader);
}

void APIENTRY glClearBufferfv(GLenum buffer, GLint drawbuffer, const GLfloat* value)
{
    static const auto clear = census::next<census::ClearBufferFn>("glClearBufferfv");
    if (!census::taking)
        clear(buffer, drawbuffer, value);
}

void APIENTRY glClearTexImage(GLuint texture, GLint level, GLenum format, GLenum type, const void* data)
{
    static const auto clear = census::next<census::ClearTexFn>("glClearTexImage");
    if (!census::taking)
        clear(texture, level, format, type, data);
}

} // extern "C"
