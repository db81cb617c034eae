/*
 * Drives the loading of a scene: reads the top-level elements in file order, numbers them by
 * family and finally links the nodes into a tree. Each family has its own table from index to
 * object, filled as elements arrive, and the readers of later elements look their references up
 * there. The first Node of a file is the caller's parent node, so its children become the parent's
 * children. Unknown tags are skipped, which lets a file hold elements this reader has no use for.
 */
#include "quoral/core/engine.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/widgets/widget.h"

#include <cstring>

namespace quoral {

// A constructor that delegates may not initialise members in its list, so they are assigned in the
// body; "this->" is needed because the parameters have the same names.
SceneReader::SceneReader(Engine* engine, DocumentProperties* properties, Node* parent,
                         int32_t loadFlags, std::span<const uint8_t> bytes, std::string fileName)
    : SceneReader(bytes, std::move(fileName))
{
    this->engine = engine;
    this->properties = properties;
    this->parent = parent;
    this->loadFlags = loadFlags;
}

namespace {

// Gives null for -1 and for an index not in the table, so a reference to nothing and a reference
// to an unknown object look the same to callers.
template <class T>
T* entry(const std::map<int32_t, T*>& table, int32_t index)
{
    const auto found = table.find(index);
    return found == table.end() ? nullptr : found->second;
}

// The next index of a family: one past the largest, as every family counts
// from 0 with -1 held empty.
template <class T>
int32_t nextIndex(const std::map<int32_t, T*>& table)
{
    return table.rbegin()->first + 1;
}

} // namespace

Shape* SceneReader::shapeAt(int32_t index) const { return entry(shapeTable, index); }
Transformation* SceneReader::transformationAt(int32_t index) const
{
    return entry(transformationTable, index);
}
Display* SceneReader::displayAt(int32_t index) const { return entry(displayTable, index); }
Widget* SceneReader::widgetAt(int32_t index) const { return entry(widgetTable, index); }

// The file id -1 is in the table and gives -1, while an id the file never defined, or whose image
// could not be made, gives 0.
int32_t SceneReader::engineTextureId(int32_t fileId) const
{
    const auto found = textureIds.find(fileId);
    return found == textureIds.end() ? 0 : found->second;
}

void SceneReader::read()
{
    nodeTable = {{-1, nullptr}};
    shapeTable = {{-1, nullptr}};
    transformationTable = {{-1, nullptr}};
    displayTable = {{-1, nullptr}};
    widgetTable = {{-1, nullptr}};
    textureIds = {{-1, -1}};
    childLists.clear();

    // A file starts with the definition of its header tag, whose text then
    // stands at bytes 16 to 29.
    static constexpr char magic[] = "QuoralGraphics";
    // The size is tested first, so that memcmp stays within the bytes: 16 + 14 is 30.
    if ((loadFlags & loadFlagCheckMagic) &&
        (bytes.size() < 30 || std::memcmp(bytes.data() + 16, magic, 14) != 0))
        fail();

    while (!endChunk()) {
        const std::string tag = readTag();
        if (tag.empty() && atEndOfFile())
            break;
        if (tag == "QuoralGraphics") {
            beginChunk();
            const int32_t version = readInt();
            finishChunk();
            // Version 1 and anything below it are accepted.
            if (version > 1)
                throw InvalidVersionException(fileName());
        } else if (tag == "Texture") {
            readTexture();
        } else if (tag == "Node") {
            // The index is also the number by which "Node.child" refers to this node. Index 0 is
            // the root, for which readNode returns the parent, possibly null.
            const int32_t index = nextIndex(nodeTable);
            nodeTable[index] = readNode(index == 0);
        } else if (const SceneElementKind* kind = findSceneElementKind(tag)) {
            readObjectElement(*kind);
        } else {
            readPageSetting(tag);
        }
    }
    linkNodes();
}

// Reads one element, or skips it when its kind has no reader. Either way the element takes the
// next index of its family, with null for a skipped one, so that the references to later elements
// still hit the right object.
void SceneReader::readObjectElement(const SceneElementKind& kind)
{
    Object* object = nullptr;
    if (kind.read)
        object = kind.read(*this);
    else
        skipChunk();
    switch (kind.family) {
    case SceneFamily::shape:
        shapeTable[nextIndex(shapeTable)] = static_cast<Shape*>(object);
        break;
    case SceneFamily::transformation:
        transformationTable[nextIndex(transformationTable)] = static_cast<Transformation*>(object);
        break;
    case SceneFamily::display:
        displayTable[nextIndex(displayTable)] = static_cast<Display*>(object);
        break;
    case SceneFamily::widget:
        widgetTable[nextIndex(widgetTable)] = static_cast<Widget*>(object);
        break;
    }
}

// The last stop for a tag nothing else claimed. Without properties to fill, or when the caller
// keeps its own, the chunk is skipped whatever the tag is.
void SceneReader::readPageSetting(const std::string& tag)
{
    if (properties == nullptr || (loadFlags & loadFlagKeepDocumentProperties)) {
        skipChunk();
        return;
    }
    if (tag == "pageWidth")
        properties->pageWidth = readValueElement<float>();
    else if (tag == "pageHeight")
        properties->pageHeight = readValueElement<float>();
    else if (tag == "dpi")
        properties->dpi = readValueElement<float>();
    else if (tag == "unit")
        properties->unit = readValueElement<int32_t>();
    else if (tag == "pageColor")
        properties->pageColor = readValueElement<Vector4f>();
    else
        skipChunk();
}

// Children are linked only once every node exists, so that a node may list
// nodes that come after it. A child index without a node is passed over, and
// so is the parent itself: the file does not own the caller's node and may
// not move it out of the caller's tree.
void SceneReader::linkNodes()
{
    for (const auto& [index, node] : nodeTable) {
        if (node == nullptr)
            continue;
        // The lists are keyed by node and not by index, so index 0 finds the list stored for the
        // parent.
        const auto list = childLists.find(node);
        if (list == childLists.end())
            continue;
        for (int32_t childIndex : list->second) {
            Node* child = entry(nodeTable, childIndex);
            if (child != nullptr && child != parent)
                node->addChild(child);
        }
    }
}

} // namespace quoral
