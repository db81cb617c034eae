/*
 * Between begin() and end(), handle() makes each draw twice inside sample queries and keeps the
 * query names with the draw's kind; end() reads the counts and sums them by kind. While drop() has
 * set a kind, handle() tallies nothing and only leaves matching draws out. Kinds are worked out
 * from the GL state bound at the draw, so a program's shaders and the zones' buffers must be made
 * known before the draws that use them.
 */
#include "fragment_tally.h"

#include "platform/gpu/gl.h"

#include <vector>

namespace tally {

namespace {

bool taking = false;
std::string dropped;
std::map<uint32_t, int32_t> zoneLists;
// A program keeps the kind found at its first lookup; shaders noted for it later don't change it.
std::map<GLuint, std::string> programKinds;
std::map<GLuint, std::vector<GLuint>> programShaders; // the device detaches them once linked

// The two query names are held unread until end(), so that no draw waits for the GPU to finish
// counting; end() also deletes them.
struct Pending {
    std::string kind;
    uint64_t triangles = 0;
    GLuint covered = 0, passed = 0;
};
std::vector<Pending> pending;

bool sourceHas(GLuint program, const char* text)
{
    for (const GLuint shader : programShaders[program]) {
        GLint length = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
        // GL's length counts the closing null and is 0 for a shader without source, hence at least
        // one byte.
        std::string source(size_t(length > 0 ? length : 1), '\0');
        glGetShaderSource(shader, length, nullptr, source.data());
        if (source.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The pixel program's kind, found once from its source.
const std::string& programKind(GLuint program)
{
    auto found = programKinds.find(program);
    if (found != programKinds.end())
        return found->second;
    const char* kind = "other program";
    // The first text found decides, so a source holding several of these takes the earliest kind.
    if (sourceHas(program, "vec3 reflection"))
        kind = "water";
    else if (sourceHas(program, "sqrt(max(colour0"))
        kind = "clouds";
    else if (sourceHas(program, "vec3 bg = sat(background"))
        kind = "sky";
    else if (sourceHas(program, "textureEnabled"))
        kind = "effects";
    else if (sourceHas(program, "float f = fogAmount(viewPos)"))
        kind = "lit";
    return programKinds[program] = kind;
}

std::string kindOfDraw()
{
    GLint program = 0, buffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
    GLboolean colour[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    const bool writesColour = colour[0] || colour[1] || colour[2] || colour[3];
    const auto list = zoneLists.find(uint32_t(buffer));
    std::string kind = programKind(GLuint(program));
    // The zone list outranks the program: a buffer of list 2 is "water" whichever program draws
    // it.
    if (list != zoneLists.end()) {
        const int32_t l = list->second;
        kind = l == 0 ? "terrain solid" : l <= 2 ? "water" : l == 3 ? "lava" : "terrain other";
    } else if (kind == "lit") {
        kind = "models, objects, particles";
    }
    if (!writesColour)
        kind += " (depth only)";
    return kind;
}

} // namespace

void noteShader(uint32_t program, uint32_t shader) { programShaders[program].push_back(shader); }

void setZoneLists(std::map<uint32_t, int32_t> lists) { zoneLists = std::move(lists); }

void drop(std::string kind) { dropped = std::move(kind); }

void begin()
{
    taking = true;
    pending.clear();
}

std::map<std::string, Samples> end()
{
    taking = false;
    std::map<std::string, Samples> byKind;
    for (const Pending& p : pending) {
        GLuint64 covered = 0, passed = 0;
        glGetQueryObjectui64v(p.covered, GL_QUERY_RESULT, &covered);
        glGetQueryObjectui64v(p.passed, GL_QUERY_RESULT, &passed);
        glDeleteQueries(1, &p.covered);
        glDeleteQueries(1, &p.passed);
        Samples& s = byKind[p.kind];
        s.draws += 1;
        s.triangles += p.triangles;
        s.covered += covered;
        s.passed += passed;
    }
    pending.clear();
    return byKind;
}

bool handle(census::DrawElementsFn draw, unsigned mode, int count, unsigned type,
            const void* indices, int baseVertex)
{
    if (!taking && dropped.empty())
        return false;
    const std::string kind = kindOfDraw();
    // Matching by prefix makes "terrain solid" leave out "terrain solid (depth only)" too, but not
    // the other way round.
    if (!dropped.empty())
        return kind.rfind(dropped, 0) == 0; // left out, or drawn by the caller
    GLboolean depthTest = GL_FALSE, depthMask = GL_FALSE, colour[4] = {};
    glGetBooleanv(GL_DEPTH_TEST, &depthTest);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    // Without the depth test the query counts hidden samples as well, and with nothing written the
    // second draw meets the depth the game left.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    Pending p{kind, uint64_t(count) / 3, 0, 0};
    p.covered = census::sampledDraw(draw, mode, count, type, indices, baseVertex);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    glDepthMask(depthMask);
    glColorMask(colour[0], colour[1], colour[2], colour[3]);
    // With the state restored this is the game's own draw, so true tells the caller not to repeat
    // it.
    p.passed = census::sampledDraw(draw, mode, count, type, indices, baseVertex);
    pending.push_back(p);
    return true;
}

} // namespace tally
