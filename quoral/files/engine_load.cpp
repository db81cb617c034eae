#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/scene_reader.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace quoral {

namespace {

// The text before the last separator of either kind; a bare name is its own
// folder.
std::u16string folderOf(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"/\\");
    return separator == std::u16string::npos ? path : path.substr(0, separator);
}

// The text after the last dot, upper-cased; a path without a dot is all
// extension.
std::u16string extensionOf(const std::u16string& path)
{
    const size_t dot = path.rfind(u'.');
    std::u16string extension = dot == std::u16string::npos ? path : path.substr(dot + 1);
    for (char16_t& c : extension)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return extension;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code error;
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
    std::string openName = fileName;
    for (char& c : openName)
        if (c == '\\')
            c = '/';
    std::vector<uint8_t> bytes;
    if (!readWholeFile(openName, bytes))
        return false;
    searchPaths.push_back(folderOf(path));

    const std::u16string extension = extensionOf(path);
    if (extension != u"QRX" && extension != u"QRG" && extension != u"QRD")
        return false; // the older ".qra" chunk format has no reader here
    SceneReader reader(this, properties ? properties : &documentProperties, parent, flags, bytes,
                       std::move(fileName));
    reader.read();
    return true;
}

} // namespace quoral
