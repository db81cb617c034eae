/*
 * Builds textures, nodes, transformations and displays from their chunks in a scene file. Each
 * reader opens its chunk, loops over the tagged elements inside until the chunk ends, and skips
 * the tags it does not know, so their order inside the chunk is free. A node names its shape,
 * transformation, display and widget by index, and these are looked up at once, so they must stand
 * before the node in the file. Child indices are only collected in childLists, to be linked after
 * the last node is read.
 */
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/scene_reader.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/textures/texture.h"

#include <algorithm>
#include <utility>

namespace quoral {

// Reads a count and then that many bytes. A count of zero or less gives an empty array.
std::vector<uint8_t> SceneReader::readByteArray()
{
    const int32_t n = readInt();
    if (n <= 0)
        return {};
    // The count is compared with what is left before the buffer is made, so a count larger than
    // the file allocates nothing.
    if (static_cast<size_t>(n) > bytesLeft())
        fail();
    std::vector<uint8_t> data(static_cast<size_t>(n));
    take(data.data(), data.size());
    return data;
}

// Accepts an owner's name in either spelling, narrow or wide. False means that nothing beyond the
// tag was read, so the caller can go on comparing the same tag.
bool SceneReader::readName(const std::string& tag, const std::string& owner,
                           std::u16string& name)
{
    // The two suffixes are 5 and 6 characters long: "Node.name" is 4 + 5 and "Node.wname" 4 + 6.
    // The check also makes sure the tag is longer than the owner, which substr below relies on.
    if (tag.size() != owner.size() + 5 && tag.size() != owner.size() + 6)
        return false;
    if (tag.compare(0, owner.size(), owner) != 0)
        return false;
    const std::string suffix = tag.substr(owner.size());
    if (suffix == ".name")
        name = widenNarrow(readValueElement<std::string>());
    else if (suffix == ".wname")
        name = readValueElement<std::u16string>();
    else
        return false;
    return true;
}

// The size of an image in bytes, or -1 for a negative side or an image above the reader's limit.
// At 4 bytes per pixel, 100 by 50 gives 5000 pixels and 20000 bytes.
int64_t pixelBytesNeeded(int32_t width, int32_t height, const TextureFormat& format)
{
    if (width < 0 || height < 0)
        return -1;
    const int64_t pixels = int64_t(width) * int64_t(height); // below 2^62
    // Dividing the limit, instead of multiplying the pixels first, keeps the product below from
    // overflowing.
    const int64_t limit = int64_t(SceneReader::maxInflatedPixelBytes) / format.bytesPerPixel();
    return pixels > limit ? -1 : pixels * format.bytesPerPixel();
}

// Collects the format, size and pixels in whatever order they come and makes the texture at the
// end. When it returns null, the file's id stays out of textureIds.
Texture* SceneReader::readTexture()
{
    std::u16string name;
    int32_t fileId = -1;
    TextureFormat format;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        if (readName(tag, "Texture", name))
            continue;
        if (tag == "Texture.id")
            fileId = readValueElement<int32_t>();
        else if (tag == "Texture.format.pixelFormat")
            format.pixelFormat = readValueElement<int32_t>();
        else if (tag == "Texture.format.minFilter")
            format.minFilter = readValueElement<int32_t>();
        else if (tag == "Texture.format.maxFilter")
            format.maxFilter = readValueElement<int32_t>();
        else if (tag == "Texture.format.horizontalWrap")
            format.horizontalWrap = readValueElement<int32_t>();
        else if (tag == "Texture.format.verticalWrap")
            format.verticalWrap = readValueElement<int32_t>();
        else if (tag == "Texture.width")
            width = readValueElement<int32_t>();
        else if (tag == "Texture.height")
            height = readValueElement<int32_t>();
        else if (tag == "Texture.pixels") {
            beginChunk();
            pixels = readByteArray();
            finishChunk();
        } else if (tag == "Texture.compressedPixels") {
            beginChunk();
            const std::vector<uint8_t> compressed = readByteArray();
            finishChunk();
            if (!compressed.empty()) {
                // A damaged stream keeps what it inflated; the size check
                // below decides whether that is enough.
                const size_t before = pixels.size();
                // The last argument bounds the total size, so what is already in pixels is added
                // to the budget. The budget goes down by what each stream yields and is shared by
                // the textures of one reader; the min keeps the unsigned subtraction from
                // wrapping.
                inflate(compressed, pixels, before + inflateBudget);
                inflateBudget -= std::min(inflateBudget, pixels.size() - before);
            }
        } else {
            skipChunk();
        }
    }
    // Without an id of its own the texture could not be referred to by the file, so none is made.
    if (fileId == -1)
        return nullptr;
    // The texture copies width × height × bytes per pixel bytes: fewer in
    // the file, or an impossible size, and there is no image to make.
    const int64_t needed = pixelBytesNeeded(width, height, format);
    if (needed < 0 || int64_t(pixels.size()) < needed)
        return nullptr;
    Texture* texture = engine->createTexture(width, height, pixels.data(), format, name, false);
    // Shapes refer to textures by the file's numbers, while the engine hands out its own; this
    // entry joins the two.
    textureIds[fileId] = texture->id;
    return texture;
}

// Makes a node from its chunk, except for the root, which stands for the node the caller loads
// under.
Node* SceneReader::readNode(bool root)
{
    std::u16string name;
    Shape* shape = nullptr;
    Transformation* transformation = nullptr;
    Display* display = nullptr;
    Widget* widget = nullptr;
    std::vector<int32_t> children;
    int32_t flags = 0;
    std::vector<std::pair<std::string, std::string>> variables;
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        if (readName(tag, "Node", name))
            continue;
        if (tag == "Node.shape")
            shape = shapeAt(readValueElement<int32_t>());
        else if (tag == "Node.transformation")
            transformation = transformationAt(readValueElement<int32_t>());
        else if (tag == "Node.display")
            display = displayAt(readValueElement<int32_t>());
        else if (tag == "Node.widget")
            widget = widgetAt(readValueElement<int32_t>());
        else if (tag == "Node.child")
            children.push_back(readValueElement<int32_t>());
        else if (tag == "Node.flags")
            flags = readValueElement<int32_t>();
        else if (tag == "Node.variable") {
            beginChunk();
            std::string variable = readString();
            std::string value = readString();
            finishChunk();
            variables.emplace_back(std::move(variable), std::move(value));
        } else {
            skipChunk();
        }
    }

    // For the root only the child list is used; a name, flags or variables in its chunk are read
    // and dropped, and the caller's node keeps its own.
    Node* node = parent;
    if (!root) {
        node = engine->createNode(transformation, shape, display, nullptr, name);
        node->setWidget(widget);
        node->flags = static_cast<uint32_t>(flags);
        for (const auto& [variable, value] : variables)
            node->setVariable(variable, value);
        // Set after the file's flags are assigned, as that assignment would wipe it out.
        if (loadFlags & loadFlagInternalNodes)
            node->flags |= nodeFlagSource;
    }
    // The root is null when the caller gave no parent, and its child list is then dropped.
    if (node != nullptr)
        childLists[node] = std::move(children);
    return node;
}

Transformation* SceneReader::readTransformation()
{
    Transformation* t = engine->createTransformation(u"");
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        if (readName(tag, "Transformation", t->name))
            continue;
        if (tag == "Transformation.translation")
            readAttribute(t->translation);
        else if (tag == "Transformation.rotation")
            readAttribute(t->rotation);
        else if (tag == "Transformation.pivot")
            readAttribute(t->pivot);
        else if (tag == "Transformation.deformation")
            readAttribute(t->deformation);
        else
            skipChunk();
    }
    // Runs after the loop, once the attributes the chunk holds have been read.
    t->update(true);
    return t;
}

Display* SceneReader::readDisplay()
{
    Display* d = engine->createDisplay(u"");
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        if (readName(tag, "Display", d->name))
            continue;
        if (tag == "Display.visibility")
            readAttribute(d->visibility);
        else if (tag == "Display.clipping")
            readAttribute(d->clipping);
        else if (tag == "Display.fillColor")
            readAttribute(d->fill);
        else if (tag == "Display.strokeColor")
            readAttribute(d->stroke);
        else if (tag == "Display.blurRadius")
            readAttribute(d->blurRadius);
        else if (tag == "Display.flags")
            d->flags = readValueElement<int32_t>();
        else
            skipChunk();
    }
    return d;
}

} // namespace quoral
