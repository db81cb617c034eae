/*
 * Rebuilds a scene from a binary stream of chunks, each a four-byte tag, a four-byte size and a
 * payload that may hold further chunks. A bounded cursor and a set of helpers turn payloads into
 * values and keyed attributes, and a reader class creates the engine objects and files them under
 * ids. Shapes, transformations and widgets are looked up while a node is read, so they must come
 * before the nodes that name them. Links that may point forward, such as children and scroll
 * targets, are collected and resolved after the last chunk.
 */
#include "quoral/files/legacy_scene_reader.h"

#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/scene_reader.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/curve_shape.h"
#include "quoral/shapes/generic_shape.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/textures/movie.h"
#include "quoral/textures/texture.h"
#include "quoral/widgets/button.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/list_widget.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"
#include "quoral/widgets/widget.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quoral {

namespace {

// Load flag bits tested in finish(): the first leaves out the makeUnique pass, the second the
// layout pass.
constexpr int32_t keepSharedKeyables = 0x01;
constexpr int32_t noLayout = 0x02;
// A bit of Node::flags, not of the load flags; readNode() sets it when the load asks for internal
// nodes.
constexpr uint32_t internalNodeFlag = 8;

// A cursor whose every read stays inside the innermost open chunk: a size
// that reaches past its chunk (or is negative) is cut to the chunk, and a
// read past the chunk's end gives zero bytes.
class LegacyStream {
public:
    // The whole input acts as the outermost chunk. The bytes are not copied, so they must outlive
    // the stream.
    explicit LegacyStream(std::span<const uint8_t> bytes) : bytes(bytes), ends{bytes.size()} {}

    size_t limit() const { return ends.back(); }
    bool atLimit() const { return cursor >= limit(); }

    void read(void* out, size_t n)
    {
        // An empty vector may hand over a null pointer, which memset must not be given even for
        // zero bytes.
        if (n == 0)
            return;
        // The cursor is clamped before the subtraction because the sizes are unsigned and a
        // negative difference would wrap to a huge one.
        const size_t available = std::min(n, limit() - std::min(cursor, limit()));
        std::memset(out, 0, n);
        if (available > 0)
            std::memcpy(out, bytes.data() + cursor, available);
        // A short read moves on to the limit: four bytes asked with two left give those two and
        // two zeros. Loops that wait for the chunk's end therefore finish on truncated data.
        cursor = available == n ? cursor + n : limit();
    }
    int32_t readInt()
    {
        uint8_t b[4];
        read(b, 4);
        // Put together byte by byte, lowest first, so the result doesn't depend on the machine's
        // byte order: 01 02 00 00 is 513.
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                    uint32_t(b[3]) << 24);
    }
    float readFloat()
    {
        const int32_t bits = readInt();
        float f;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Opens a chunk of the given size at the cursor.
    void open(int32_t size)
    {
        const size_t room = limit() - std::min(cursor, limit());
        // A size of 100 with 12 bytes left opens a chunk of 12, and a negative size opens an empty
        // one, so an inner end can't lie beyond the outer one.
        const size_t n = size < 0 ? 0 : std::min(static_cast<size_t>(size), room);
        ends.push_back(std::min(cursor, limit()) + n);
    }
    // Reads the size field and opens the chunk it gives.
    void openSized() { open(readInt()); }
    // True, closing the chunk, once the cursor stands at its end.
    bool closeAtEnd()
    {
        // Meant as the condition of a chunk loop, which then needs no close() of its own; a second
        // close would end the enclosing chunk too.
        if (!atLimit())
            return false;
        close();
        return true;
    }
    // Closes the chunk wherever the cursor stands in it.
    void close()
    {
        // Jumps over whatever the reader left unread, which keeps the next tag aligned when a
        // payload is longer than expected. The maximum keeps the cursor from moving back.
        cursor = std::max(cursor, limit());
        // The outermost end is kept, so limit() has an entry to return.
        if (ends.size() > 1)
            ends.pop_back();
    }
    size_t bytesLeft() const { return limit() - std::min(cursor, limit()); }

private:
    std::span<const uint8_t> bytes;
    size_t cursor = 0;
    // A stack of absolute end offsets, innermost last; none lies beyond the one beneath it.
    std::vector<size_t> ends;
};

std::string readNarrow(LegacyStream& in)
{
    const int32_t length = in.readInt();
    // Clamped before the string is allocated, so a huge length in the file can't ask for more
    // memory than there are bytes left.
    const size_t n = length < 0 ? 0 : std::min(static_cast<size_t>(length), in.bytesLeft());
    std::string text(n, '\0');
    in.read(text.data(), n);
    // Cuts the text at its first zero byte, dropping a stored terminator and anything after it.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::u16string readWide(LegacyStream& in)
{
    const int32_t count = in.readInt();
    // The count is in 16-bit units, hence the halving; with 7 bytes left at most 3 units are read.
    const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), in.bytesLeft() / 2);
    std::u16string text;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b[2];
        in.read(b, 2);
        text.push_back(static_cast<char16_t>(b[0] | b[1] << 8));
    }
    // Without a zero unit find() gives npos, and substr() then returns the whole text.
    return text.substr(0, text.find(u'\0'));
}

// The payload of the sub-chunk whose tag was just read; the sub-chunk is
// closed at its end whatever the reader took of it.
template <class F>
auto inSubChunk(LegacyStream& in, F&& body)
{
    in.openSized();
    // The result is kept in a variable so the chunk can be closed after the body has run; the body
    // therefore has to return a value.
    auto result = body();
    in.close();
    return result;
}

int32_t readIntValue(LegacyStream& in) { return inSubChunk(in, [&] { return in.readInt(); }); }
float readFloatValue(LegacyStream& in) { return inSubChunk(in, [&] { return in.readFloat(); }); }
std::u16string readNameValue(LegacyStream& in)
{
    return inSubChunk(in, [&] { return widenNarrow(readNarrow(in)); });
}
Vector2f readPairValue(LegacyStream& in)
{
    return inSubChunk(in, [&] {
        // x is read in a statement of its own because the order in which arguments are evaluated
        // is not fixed, and the two floats could be swapped.
        const float x = in.readFloat();
        return Vector2f(x, in.readFloat());
    });
}
void skipSubChunk(LegacyStream& in)
{
    // Opening and closing at once moves the cursor past the payload, which is how unknown tags are
    // passed over.
    in.openSized();
    in.close();
}

void readElement(LegacyStream& in, float& v) { v = in.readFloat(); }
void readElement(LegacyStream& in, int32_t& v) { v = in.readInt(); }
template <int N>
void readElement(LegacyStream& in, Vector<float, N>& v)
{
    for (int i = 0; i < N; ++i)
        v[i] = in.readFloat();
}
void readElement(LegacyStream& in, Matrix& v)
{
    for (float& f : v.m)
        f = in.readFloat();
}
void readElement(LegacyStream& in, std::u16string& v) { v = readWide(in); }
template <class T>
void readElement(LegacyStream& in, std::vector<T>& v, size_t count)
{
    // A value no longer than the bytes left: the count cannot outgrow the
    // file. Built afresh, so a value appended as a copy of a longer value 0
    // keeps none of that copy's room.
    std::vector<T> value(std::min(count, in.bytesLeft() / sizeof(T)));
    for (T& element : value)
        readElement(in, element);
    // Replaces the old value whole, so its length becomes the clamped count whatever it was
    // before.
    v = std::move(value);
}

using SequenceNames = std::map<int32_t, std::u16string>;

void readSequence(LegacyStream& in, Attribute& attribute, const SequenceNames& names)
{
    // The sequence that following keys belong to. Tag 1 chooses it by id and tag 3 by the name
    // itself; keys met before either of them are read and dropped.
    KeySequence* target = nullptr;
    in.openSized();
    while (!in.closeAtEnd()) {
        const int32_t tag = in.readInt();
        if (tag == 1) {
            const auto found = names.find(readIntValue(in));
            // An id without a name chunk before it falls back to the empty name.
            target = attribute.addSequence(found == names.end() ? u"" : found->second);
        } else if (tag == 3) {
            target = attribute.addSequence(readNameValue(in));
        } else if (tag == 2) {
            // A key that lacks one of its fields keeps 0 for it.
            int32_t frame = 0, time = 0;
            float smoothness = 0;
            in.openSized();
            while (!in.closeAtEnd()) {
                const int32_t keyTag = in.readInt();
                if (keyTag == 1)
                    frame = readIntValue(in);
                else if (keyTag == 2)
                    time = readIntValue(in);
                else if (keyTag == 3)
                    smoothness = readFloatValue(in);
                else
                    skipSubChunk(in);
            }
            if (target != nullptr)
                target->insertKey(frame, time, smoothness);
        } else {
            skipSubChunk(in);
        }
    }
}

// The count matters to the array overload below; this one takes it so that readAttribute() can
// call both alike.
template <class T>
void readValueInto(LegacyStream& in, T& value, size_t) { readElement(in, value); }
template <class T>
void readValueInto(LegacyStream& in, std::vector<T>& value, size_t count)
{
    readElement(in, value, count);
}

// Lets readAttribute() decide at compile time whether T has a length, so the array code isn't
// compiled for plain values.
template <class T>
constexpr bool isArray = false;
template <class T>
constexpr bool isArray<std::vector<T>> = true;

template <class T>
void resizeValues(ValueAttribute<std::vector<T>>& attribute, int32_t n, size_t bytesLeft)
{
    // The elements a resize makes from nothing, over all values, stay within
    // twice what the rest of the chunk could hold: the usual two values of a
    // size written first are untouched, and values read before it cannot
    // multiply it.
    const size_t values = std::max<size_t>(attribute.values.size(), 2);
    // With 800 bytes left and four-byte elements, two values may get 2 × 200 / 2 = 200 elements
    // each, while ten values get 40 each.
    const size_t cap = 2 * (bytesLeft / sizeof(T)) / values;
    const size_t count = n < 0 ? 0 : std::min(static_cast<size_t>(n), cap);
    for (auto& value : attribute.values)
        value.resize(count);
}

// The keyed values of one attribute: value k of the file overwrites value k
// of the attribute, appending where the attribute has fewer.
template <class T>
void readAttribute(LegacyStream& in, ValueAttribute<T>& attribute, const SequenceNames& names)
{
    // The file's running value number; tags 2 and 3 don't advance it.
    int k = 0;
    in.openSized();
    while (!in.closeAtEnd()) {
        const int32_t tag = in.readInt();
        if (tag == 1) {
            while (attribute.valueCount() <= k)
                attribute.addValue();
            size_t count = 0;
            // An array value carries no length in its own chunk and takes that of value 0, so a
            // size chunk has to come before the values it applies to. The loop above has made sure
            // that value 0 exists.
            if constexpr (isArray<T>)
                count = attribute.values[0].size();
            inSubChunk(in, [&] {
                readValueInto(in, attribute.values[static_cast<size_t>(k)], count);
                return 0;
            });
            ++k;
        } else if (tag == 2) {
            // The size chunk is closed before bytesLeft() is asked, so the cap is measured on the
            // rest of the attribute and not on the few bytes of the size itself.
            const int32_t n = inSubChunk(in, [&] { return in.readInt(); });
            if constexpr (isArray<T>)
                resizeValues(attribute, n, in.bytesLeft());
        } else if (tag == 3) {
            readSequence(in, attribute, names);
        } else {
            skipSubChunk(in);
        }
    }
}

std::vector<int32_t> readCountList(LegacyStream& in)
{
    return inSubChunk(in, [&] {
        const int32_t count = in.readInt();
        // The count is cut to the whole integers that fit in the rest of the chunk, so the list
        // holds no made-up entries.
        std::vector<int32_t> list(count < 0 ? 0 : std::min(size_t(count), in.bytesLeft() / 4));
        for (int32_t& v : list)
            v = in.readInt();
        return list;
    });
}

// Holds the state of one load: the cursor, the tables from file ids to engine objects, and the
// links put off until finish(). The tables are filled as chunks arrive, so a reader is good for
// one call of read().
class LegacySceneReader {
public:
    LegacySceneReader(Engine& engine, std::span<const uint8_t> bytes, Node* parent,
                      int32_t loadFlags, DocumentProperties& properties)
        : engine(engine), in(bytes), parent(parent), loadFlags(loadFlags), properties(properties)
    {}

    void read();

private:
    template <class T>
    static T* at(const std::map<int32_t, T*>& table, int32_t id)
    {
        // An unknown id gives null, the same answer as the id -1.
        const auto found = table.find(id);
        return found == table.end() ? nullptr : found->second;
    }
    template <class T>
    static void add(std::map<int32_t, T*>& table, T* object)
    {
        // Ids are implied by the order in the file: with the -1 entry alone the size is 1, so the
        // first object gets 0 and the next 1. An object that is not added would shift the ids of
        // those after it.
        const int32_t id = static_cast<int32_t>(table.size()) - 1; // -1 holds none
        table[id] = object;
    }

    Transformation* readTransformation();
    Widget* readWidget(int32_t kind);
    bool readWidgetProperty(Widget* widget, int32_t tag);
    CurveShape* readCurveShape();
    SmoothMeshShape* readSmoothMeshShape();
    TextShape* readTextShape();
    void readFontRequest();
    GenericShape* readGenericShape();
    void readTexture();
    void readNode();
    void readMovie();
    void readSequenceName();
    void finish();

    Engine& engine;
    LegacyStream in;
    Node* parent;
    int32_t loadFlags;
    DocumentProperties& properties;

    // What the smooth meshes of this load may still refine into, as for
    // the tagged files; this reader reports nothing, so a mesh that asks for
    // more is built at the finest level that fits.
    int64_t refinedQuadBudget = SceneReader::maxRefinedQuads;
    // Each table starts with the entry -1 for "none", which the numbering in add() and the
    // first-node test in readNode() count on.
    std::map<int32_t, Transformation*> transformations{{-1, nullptr}};
    std::map<int32_t, Shape*> shapes{{-1, nullptr}};
    std::map<int32_t, Node*> nodes{{-1, nullptr}};
    std::map<int32_t, Widget*> widgets{{-1, nullptr}};
    // Scroll widgets and the widget ids their chunks named as targets.
    std::vector<std::pair<Widget*, int32_t>> scrollTargets;
    // Texture chunks state their id, so this table maps the file's id to the engine's instead of
    // counting.
    std::map<int32_t, int32_t> textures{{-1, -1}};
    // Filled by the sequence name chunks; an attribute finds just the names that came before it in
    // the file.
    SequenceNames sequenceNames;
    // The child ids of each node under the node's own id, kept in file order until finish() can
    // look them up.
    std::map<int32_t, std::vector<int32_t>> childIds;
    // Font file names and sizes, served once the scene is linked.
    std::vector<std::pair<std::u16string, int32_t>> fontRequests;
};

void LegacySceneReader::read()
{
    // Defaults for a file without chunks 22 and 23. The page size has no default here, so the
    // caller's values stay when chunks 20 and 21 are missing.
    properties.dpi = 100;
    properties.unit = 0;
    // A tag cut short by the file's end ends the file.
    while (in.bytesLeft() >= 4) {
        const int32_t tag = in.readInt();
        switch (tag) {
        case 1: add(transformations, readTransformation()); break;
        case 5: readTexture(); break;
        case 7: readNode(); break;
        case 8: readMovie(); break;
        case 9: readSequenceName(); break;
        // The cast lets add() deduce the same type from the table and the object; the shape kinds
        // share one table and so one run of ids.
        case 10: add(shapes, static_cast<Shape*>(readCurveShape())); break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 17:
        case 18:
        case 19: add(widgets, readWidget(tag)); break;
        case 20: properties.pageWidth = readFloatValue(in); break;
        case 21: properties.pageHeight = readFloatValue(in); break;
        case 22: properties.dpi = readFloatValue(in); break;
        case 23: properties.unit = readIntValue(in); break;
        case 24: add(shapes, static_cast<Shape*>(readGenericShape())); break;
        case 3: add(shapes, static_cast<Shape*>(readSmoothMeshShape())); break;
        case 4: add(shapes, static_cast<Shape*>(readTextShape())); break;
        case 6: readFontRequest(); break;
        default: skipSubChunk(in); break;
        }
    }
    finish();
}

Transformation* LegacySceneReader::readTransformation()
{
    Transformation* t = engine.createTransformation(u"");
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: t->name = readNameValue(in); break;
        case 2: readAttribute(in, t->translation, sequenceNames); break;
        case 3: readAttribute(in, t->rotation, sequenceNames); break;
        case 5: readAttribute(in, t->pivot, sequenceNames); break;
        case 6: readAttribute(in, t->deformation, sequenceNames); break;
        default: skipSubChunk(in); break;
        }
    }
    t->update(false);
    return t;
}

CurveShape* LegacySceneReader::readCurveShape()
{
    CurveShape* c = engine.createCurveShape(u"");
    std::vector<int32_t> flags;
    // The values that hold when a sub-chunk is missing. They are collected first and set after the
    // loop, so the setters find the vertices already read whatever the order in the file.
    int32_t subdivisions = 4, closed = 0, capType = 1, capPoints = 20;
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: c->name = readNameValue(in); break;
        case 2: flags = readCountList(in); break;
        case 3: readAttribute(in, c->vertexPositions, sequenceNames); break;
        case 4: readAttribute(in, c->vertexTexCoords, sequenceNames); break;
        case 5: readAttribute(in, c->vertexColors, sequenceNames); break;
        case 6: readAttribute(in, c->vertexWidths, sequenceNames); break;
        case 8: subdivisions = readIntValue(in); break;
        case 9: closed = readIntValue(in); break;
        case 10: capType = readIntValue(in); break;
        case 11: capPoints = readIntValue(in); break;
        default: skipSubChunk(in); break;
        }
    }
    c->setVertexFlags(std::move(flags));
    c->setSubdivisions(subdivisions);
    c->setClosed(closed != 0);
    c->capType = capType;
    c->setCapSegments(capPoints);
    // Comes last, when the flags, widths, closing and caps have been set.
    c->rebuild(false);
    return c;
}

SmoothMeshShape* LegacySceneReader::readSmoothMeshShape()
{
    SmoothMeshShape* m = engine.createSmoothMeshShape(u"");
    std::vector<std::vector<int32_t>> faces;
    // Starts from the new mesh's own level, which holds if the file gives none.
    int32_t subdivisions = m->subdivisions;
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: m->name = readNameValue(in); break;
        // This tag comes once per face, and each list becomes one face.
        case 2: faces.push_back(readCountList(in)); break;
        case 3: m->vertexFlags = readCountList(in); break;
        case 4: readAttribute(in, m->positions, sequenceNames); break;
        case 5: readAttribute(in, m->texCoords, sequenceNames); break;
        case 6: readAttribute(in, m->colors, sequenceNames); break;
        case 15: readAttribute(in, m->strokeColors, sequenceNames); break;
        case 16: readAttribute(in, m->strokeWidths, sequenceNames); break;
        case 7:
            readAttribute(in, m->texture, sequenceNames);
            // File texture ids become the engine's: -1 stays, an unknown id is 0.
            for (int32_t& id : m->texture.values) {
                // Looked up at once, so a texture has to come before the meshes that use it; one
                // that comes later counts as unknown.
                const auto found = textures.find(id);
                id = found == textures.end() ? 0 : found->second;
            }
            break;
        case 8: readAttribute(in, m->textureTranslation, sequenceNames); break;
        case 9: readAttribute(in, m->textureRotation, sequenceNames); break;
        case 10: readAttribute(in, m->textureDeformation, sequenceNames); break;
        case 11: readAttribute(in, m->texturePivot, sequenceNames); break;
        case 12: subdivisions = readIntValue(in); break;
        case 14: m->flags = readIntValue(in); break;
        case 17: m->smoothWeight = readFloatValue(in); break;
        default: skipSubChunk(in); break;
        }
    }
    m->setMesh(faces, false);
    // The level asked for is fitted to what earlier meshes have left of the budget, and the quads
    // it takes are then subtracted. The order of the meshes in the file thus decides which are
    // coarsened first.
    const int32_t levels = SmoothMeshShape::levelsWithin(faces, subdivisions, refinedQuadBudget);
    refinedQuadBudget -= SmoothMeshShape::refinedQuads(faces, levels);
    m->setSubdivisions(levels, true);
    return m;
}

TextShape* LegacySceneReader::readTextShape()
{
    TextShape* s = engine.createTextShape(u"", u"");
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: s->name = readNameValue(in); break;
        case 2: readAttribute(in, s->string, sequenceNames); break;
        case 3: readAttribute(in, s->colors, sequenceNames); break;
        default: skipSubChunk(in); break;
        }
    }
    s->rebuild(true);
    return s;
}

void LegacySceneReader::readFontRequest()
{
    std::u16string fileName;
    int32_t size = 0;
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 2: fileName = readNameValue(in); break;
        case 3: size = readIntValue(in); break;
        default: skipSubChunk(in); break; // the unused tag 1 and the request's own id
        }
    }
    // Queued even when the name or the size is missing, then with an empty name or 0.
    fontRequests.emplace_back(std::move(fileName), size);
}

GenericShape* LegacySceneReader::readGenericShape()
{
    GenericShape* g = engine.createGenericShape(u"", u"");
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: g->name = readNameValue(in); break;
        case 2: g->source = readNameValue(in); break;
        case 3: g->position = readPairValue(in); break;
        case 4: g->size = readPairValue(in); break;
        default: skipSubChunk(in); break;
        }
    }
    g->rebuild(false);
    return g;
}

bool LegacySceneReader::readWidgetProperty(Widget* widget, int32_t tag)
{
    // Just the value 1 sets the bit; any other number, 2 included, clears it.
    auto follow = [&](uint32_t bit) {
        if (readIntValue(in) == 1)
            widget->flags |= bit;
        else
            widget->flags &= ~bit;
    };
    switch (tag) {
    case 1: widget->name = readNameValue(in); break;
    case 2: widget->horizontalAlignment = readIntValue(in); break;
    case 3: widget->verticalAlignment = readIntValue(in); break;
    case 4: follow(widgetFlagFollowWidth); break;
    case 5: follow(widgetFlagFollowHeight); break;
    case 6: widget->bindPos = readPairValue(in); break;
    case 7: widget->bindSize = readPairValue(in); break;
    case 10: widget->innerBindPos = readPairValue(in); break;
    case 11: widget->innerBindSize = readPairValue(in); break;
    case 12: widget->framePos = readPairValue(in); break;
    case 13: widget->frameSize = readPairValue(in); break;
    case 14:
        widget->setBindMatrix(inSubChunk(in, [&] {
            Matrix m;
            for (float& f : m.m)
                f = in.readFloat();
            return m;
        }));
        break;
    case 22:
        widget->setCaption(inSubChunk(in, [&] { return readWide(in); }), false);
        break;
    // False means that the tag is read but its sub-chunk is not yet open, so the caller must read
    // or skip it before the next tag.
    default: return false;
    }
    return true;
}

// The kinds by their chunk tag: 11 and 12 plain widgets, 13 buttons,
// 14 edits, 17 scroll buttons, 18 scroll sliders, 19 lists.
Widget* LegacySceneReader::readWidget(int32_t kind)
{
    Widget* widget = nullptr;
    // Second pointers to the same widget, set for their own kind alone, so they double as the kind
    // test in the loop below.
    ScrollButton* scrollButton = nullptr;
    ScrollSlider* scrollSlider = nullptr;
    switch (kind) {
    case 13: widget = engine.createButton(nullptr, 0, u""); break;
    case 14: widget = engine.createEdit(nullptr, u""); break;
    case 17: widget = scrollButton = engine.createScrollButton(nullptr, u""); break;
    case 18: widget = scrollSlider = engine.createScrollSlider(nullptr, u""); break;
    case 19: widget = engine.createListWidget(nullptr, u""); break;
    default: widget = engine.createWidget(nullptr, u""); break;
    }
    in.openSized();
    while (!in.closeAtEnd()) {
        const int32_t tag = in.readInt();
        // The shared properties are tried first; a tag reaches the tests below when
        // readWidgetProperty() has not consumed it.
        if (readWidgetProperty(widget, tag))
            continue;
        // Tags from here on belong to one kind and are skipped in the others. A scroll target is
        // stored as an id and queued as well, because the widget it names may come later in the
        // file.
        if (kind == 13 && tag == 15)
            static_cast<Button*>(widget)->type = readIntValue(in);
        else if (scrollButton && tag == 17)
            scrollButton->direction = readIntValue(in);
        else if (scrollButton && tag == 18)
            scrollButton->step = readFloatValue(in);
        else if (scrollButton && tag == 19)
            scrollTargets.emplace_back(widget, scrollButton->targetId = readIntValue(in));
        else if (scrollSlider && tag == 20)
            scrollSlider->direction = readIntValue(in) != 0 ? 1 : 0;
        else if (scrollSlider && tag == 21)
            scrollTargets.emplace_back(widget, scrollSlider->targetId = readIntValue(in));
        else
            skipSubChunk(in);
    }
    return widget;
}

void LegacySceneReader::readTexture()
{
    std::u16string name;
    // An id of -1 stands for "no texture", so a chunk without an id makes none.
    int32_t id = -1, width = 0, height = 0;
    TextureFormat format;
    std::vector<uint8_t> pixels;
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: name = readNameValue(in); break;
        case 2: id = readIntValue(in); break;
        case 3: format.pixelFormat = readIntValue(in); break;
        case 4: format.minFilter = readIntValue(in); break;
        case 5: format.maxFilter = readIntValue(in); break;
        case 6: width = readIntValue(in); break;
        case 7: height = readIntValue(in); break;
        case 8:
            pixels = inSubChunk(in, [&] {
                const int32_t n = in.readInt();
                // Cut to the bytes present, so the vector's size tells afterwards whether the
                // image was complete.
                std::vector<uint8_t> data(n < 0 ? 0 : std::min(size_t(n), in.bytesLeft()));
                in.read(data.data(), data.size());
                return data;
            });
            break;
        case 9: format.horizontalWrap = readIntValue(in); break;
        case 10: format.verticalWrap = readIntValue(in); break;
        default: skipSubChunk(in); break;
        }
    }
    if (id == -1)
        return;
    // The texture copies width × height × bytes per pixel bytes: fewer in
    // the file, or an impossible size, and there is no image to make.
    const int64_t needed = pixelBytesNeeded(width, height, format);
    // Compared in 64 bits; surplus pixel bytes are accepted and a negative need means there is no
    // usable size.
    if (needed < 0 || int64_t(pixels.size()) < needed)
        return;
    Texture* texture = engine.createTexture(width, height, pixels.data(), format, name, false);
    // The engine gives the texture an id of its own, so the file's id must be translated wherever
    // it is used. A repeated file id points to the later texture.
    textures[id] = texture->id;
}

void LegacySceneReader::readNode()
{
    // The table holds just its -1 entry until the first node is added, so this is true for the
    // first node chunk alone.
    const bool standsForParent = nodes.size() == 1;
    std::u16string name;
    Shape* shape = nullptr;
    Transformation* transformation = nullptr;
    Widget* widget = nullptr;
    int32_t flags = 0;
    std::vector<int32_t> children;
    std::vector<std::pair<std::string, std::string>> variables;
    in.openSized();
    while (!in.closeAtEnd()) {
        switch (in.readInt()) {
        case 1: name = readNameValue(in); break;
        case 3: children.push_back(readIntValue(in)); break;
        // Looked up at once, unlike the children; an id not read yet gives null and the node goes
        // without that part.
        case 4: shape = at(shapes, readIntValue(in)); break;
        case 5: transformation = at(transformations, readIntValue(in)); break;
        case 6: widget = at(widgets, readIntValue(in)); break;
        case 7: flags = readIntValue(in); break;
        case 10:
            variables.push_back(inSubChunk(in, [&] {
                // The name is read in a statement of its own so that it surely comes before the
                // value in the stream.
                std::string variable = readNarrow(in);
                return std::make_pair(std::move(variable), readNarrow(in));
            }));
            break;
        default: skipSubChunk(in); break; // widgets and the unused attributes
        }
    }
    if (standsForParent) {
        // The given parent takes id 0 in place of a new node. The chunk's children are kept for
        // it, while its name, shape, flags and the rest are dropped.
        add(nodes, parent);
        childIds[0] = std::move(children);
        return;
    }
    Node* node = engine.createNode(transformation, shape, nullptr, nullptr, name);
    if (widget != nullptr)
        node->setWidget(widget);
    // Overwrites the flags as a whole, so the internal bit below has to be added afterwards.
    node->flags = static_cast<uint32_t>(flags);
    for (const auto& [variable, value] : variables)
        node->setVariable(variable, value);
    if (loadFlags & loadFlagInternalNodes)
        node->flags |= internalNodeFlag;
    // Worked out before add() makes the table grow, by the same formula, so the child list lands
    // under the id that the node is about to get.
    const int32_t id = static_cast<int32_t>(nodes.size()) - 1;
    add(nodes, node);
    childIds[id] = std::move(children);
}

void LegacySceneReader::readMovie()
{
    // Entries go to the movie named last in the chunk; those that come before a name are read and
    // dropped.
    Movie* movie = nullptr;
    in.openSized();
    while (!in.closeAtEnd()) {
        const int32_t tag = in.readInt();
        if (tag == 1) {
            movie = engine.createMovie(readNameValue(in));
        } else if (tag == 2) {
            std::u16string entry;
            int32_t key = 0;
            in.openSized();
            while (!in.closeAtEnd()) {
                const int32_t entryTag = in.readInt();
                if (entryTag == 1) {
                    // An entry names its sequence by id here or by text under tag 3, and the later
                    // of the two in the chunk wins.
                    const auto found = sequenceNames.find(readIntValue(in));
                    entry = found == sequenceNames.end() ? u"" : found->second;
                } else if (entryTag == 3) {
                    entry = readNameValue(in);
                } else if (entryTag == 2) {
                    key = readIntValue(in);
                } else {
                    skipSubChunk(in);
                }
            }
            if (movie != nullptr)
                movie->addEntry(entry, key);
        } else {
            skipSubChunk(in);
        }
    }
}

void LegacySceneReader::readSequenceName()
{
    int32_t id = -1;
    std::u16string name;
    in.openSized();
    while (!in.closeAtEnd()) {
        const int32_t tag = in.readInt();
        if (tag == 1)
            id = readIntValue(in);
        else if (tag == 3)
            name = readNameValue(in);
        else
            skipSubChunk(in);
    }
    // A name without an id can't be referred to and is dropped; a repeated id takes the later name
    // for the attributes that follow.
    if (id != -1)
        sequenceNames[id] = name;
}

void LegacySceneReader::finish()
{
    // Children are linked once every node exists, so a node may list later
    // ones. The parent is never taken as a child: the file does not own it.
    for (const auto& [id, list] : childIds) {
        // The map runs from id 0 upwards, so the parent gets its children first, and addChild() is
        // called in the order the file lists them.
        Node* node = at(nodes, id);
        for (int32_t childId : list) {
            Node* child = at(nodes, childId);
            if (node != nullptr && child != nullptr && child != parent)
                node->addChild(child);
        }
    }
    // Looks at node->parent, so it has to follow the linking above. Nodes deeper in the tree are
    // passed over; id -1 is the empty entry.
    if (!(loadFlags & keepSharedKeyables))
        for (const auto& [id, node] : nodes)
            if (node != nullptr && id >= 0 && (node->parent == nullptr || node->parent == parent))
                node->makeUnique();
    // The font registers itself in the engine's font table when it is made.
    for (const auto& [fileName, size] : fontRequests)
        engine.getFont(fileName, static_cast<float>(size), 0);
    // By now the widget table is complete, so a target may come before or after the widget that
    // scrolls it; an unknown id passes null.
    for (const auto& [widget, targetId] : scrollTargets) {
        if (auto* button = dynamic_cast<ScrollButton*>(widget))
            button->setTarget(at(widgets, targetId));
        else if (auto* slider = dynamic_cast<ScrollSlider*>(widget))
            slider->setTarget(at(widgets, targetId));
    }
    if (!(loadFlags & noLayout)) {
        // The layout is worked out with the page size as the viewport, then the engine's own
        // viewport is put back. Saving it has to come before the first setViewport().
        const Vector4i viewport = engine.viewport;
        engine.setViewport(0, 0, zarn::truncateToInt32(properties.pageWidth),
                           zarn::truncateToInt32(properties.pageHeight), false);
        engine.refreshLayout();
        engine.setViewport(viewport.x, viewport.y, viewport.z, viewport.w, true);
    }
}

} // namespace

void readLegacyScene(Engine& engine, std::span<const uint8_t> bytes, Node* parent,
                     int32_t loadFlags, DocumentProperties& properties)
{
    // The reader lives for this one call, so the bytes need to stay valid no longer than that; the
    // properties are changed in place.
    LegacySceneReader(engine, bytes, parent, loadFlags, properties).read();
}

} // namespace quoral
