/*
 * Loads a scene file beneath a given parent node: the whole file is read into memory, then its
 * upper-cased extension chooses between the legacy reader and SceneReader. An unreadable file or
 * an unknown extension gives false.
 */
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/core/path_names.h"
#include "quoral/files/legacy_scene_reader.h"
#include "quoral/files/scene_reader.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace quoral {

namespace {

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code error;
    // The overload with an error code does not throw; if the query itself fails it answers false
    // and opening the file decides.
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

bool Engine::load(const std::u16string& path, Node* parent, int32_t flags,
                  DocumentProperties* properties)
{
    std::string fileName = utf8FromUtf16(path);
    std::cout << "read " << fileName << std::endl;
    // The file's first node stands for the parent: without one its children
    // would have nowhere to go.
    if (parent == nullptr)
        return false;

    // Scene files name folders the Windows way too.
    const std::string openName = openablePath(path);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(openName, bytes))
        return false;
    // Appended before the extension is checked, so the folder stays listed even when the load then
    // fails.
    searchPaths.push_back(folderOf(path));

    const std::u16string extension = upperExtensionOf(path);
    if (extension == u"QRA") {
        readLegacyScene(*this, bytes, parent, flags, properties ? *properties : documentProperties);
        return true;
    }
    if (extension != u"QRX" && extension != u"QRG" && extension != u"QRD")
        return false;
    // Without properties from the caller, the engine's own documentProperties receive the file's
    // values, as in the legacy branch.
    SceneReader reader(this, properties ? properties : &documentProperties, parent, flags, bytes,
                       std::move(fileName));
    reader.read();
    return true;
}

} // namespace quoral
