/*
 * Creates the engine's fonts and finds them by file name, size and parameter. getFont returns a
 * matching PixelFont if there is one, and otherwise picks a loader by extension. Scene fonts take
 * their glyphs from the children of a node under fontsRoot, which is loaded once per file name and
 * then shared by later requests.
 */
#include "quoral/core/engine.h"
#include "quoral/core/path_names.h"
#include "quoral/core/point_mapping.h"
#include "quoral/files/io_exception.h"
#include "quoral/fonts/font.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"

namespace quoral {

PixelFont* Engine::createPixelFont(const std::u16string& name) { return new PixelFont(this, name); }

QuoralFont* Engine::createQuoralFont(const std::u16string& name)
{
    return new QuoralFont(this, name);
}

QuoralFont* Engine::createQuoralFontFromNodes(Node* node, const std::u16string& name)
{
    QuoralFont* font = createQuoralFont(name);
    for (Node* child : node->children) {
        // Only a child named with a single UTF-16 unit becomes a glyph: "A" does, "AB" or a
        // surrogate pair does not.
        if (child->name.size() != 1 || !child->shape)
            continue;
        const Matrix& m = child->transformation->matrix;
        // Both corners are taken before the shape may be removed below, since they come from its
        // bounds.
        const Vector2f lo = mapPoint(m, child->shape->getBoundsMin());
        const Vector2f hi = mapPoint(m, child->shape->getBoundsMax());
        if (child->flags & nodeFlagNoInput)
            child->setShape(nullptr);
        const Vector2f translation = child->transformation->translation.currentValue();
        // The box is stored relative to the node's translation, and its width doubles as the
        // advance. With lo.x 12, hi.x 18 and translation.x 10, the offset is 2 and both width and
        // advance are 6.
        font->addGlyph(child->name[0], Vector2f(lo.x - translation.x, lo.y - translation.y),
                       Vector2f(hi.x - lo.x, hi.y - lo.y), child, hi.x - lo.x);
    }
    return font;
}

Font* Engine::getFont(const std::u16string& path, float size, float parameter)
{
    const std::u16string name = fileNameOf(path);
    for (Font* font : fonts)
        if (font->fileName == name && font->size == size && font->parameter == parameter &&
            dynamic_cast<PixelFont*>(font))
            return font;
    try {
        // The extension is compared in upper case, so "ttf" and "TTF" both match.
        if (upperExtensionOf(path) == u"TTF")
            return loadPixelFont(path, size, parameter);
        return loadSceneFont(path, size);
    } catch (const IOException&) {
        return nullptr;
    }
}

// Opens no file, so a missing TrueType file still gives a font here, not null.
PixelFont* Engine::loadPixelFont(const std::u16string& path, float size, float parameter)
{
    PixelFont* font = createPixelFont(fileNameOf(path));
    font->fileName = fileNameOf(path);
    font->size = size;
    font->parameter = parameter;
    return font;
}

QuoralFont* Engine::loadSceneFont(const std::u16string& path, float size)
{
    const std::u16string name = fileNameOf(path);
    std::u16string found;
    // The path as given wins; otherwise the first search folder holding the bare file name does.
    if (fileOpens(path)) {
        found = path;
    } else {
        for (const std::u16string& folder : searchPaths) {
            if (fileOpens(folder + u"/" + name)) {
                found = folder + u"/" + name;
                break;
            }
        }
    }
    // A file found nowhere gives a font without glyphs instead of null.
    if (found.empty()) {
        QuoralFont* empty = createQuoralFont(name);
        empty->fileName = name;
        empty->size = size;
        return empty;
    }
    Node* node = nullptr;
    for (Node* child : fontsRoot->children)
        if (child->name == name) {
            node = child;
            break;
        }
    if (!node) {
        node = createNode(nullptr, nullptr, nullptr, fontsRoot, name);
        load(found, node, 7);
        node->flags |= nodeFlagSource;
    }
    QuoralFont* font = createQuoralFontFromNodes(node, name);
    font->fileName = name;
    font->parameter = 0;
    font->size = size;
    return font;
}

} // namespace quoral
