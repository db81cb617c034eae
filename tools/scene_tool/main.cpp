// Compiles a readable scene description into a scene file:
//   scene_tool <description> <scene file>
// A scene file named ".qra" gets the older chunk format. Both description
// forms are given in quoral/files/scene_description.h.
#include "quoral/files/scene_description.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: scene_tool <description> <scene file>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> file;
    std::string error;
    const std::string target = argv[2];
    const bool legacy = target.size() >= 4 && (target.substr(target.size() - 4) == ".qra" ||
                                                target.substr(target.size() - 4) == ".QRA");
    const bool compiled = legacy ? quoral::compileLegacySceneDescription(text.str(), file, error)
                                 : quoral::compileSceneDescription(text.str(), file, error);
    if (!compiled) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
