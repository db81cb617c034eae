// Compiles a readable scene description into a scene file:
//   scene_tool <description>... <scene file>
// Several descriptions are read as one text, in order (a shared palette
// first, say). A scene file named ".qra" gets the older chunk format. The
// description forms are given in quoral/files/scene_description.h.
#include "quoral/files/scene_description.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// "line N: what" about the joined text, told of the file and line it came
// from.
std::string placeError(const std::string& error,
                       const std::vector<std::pair<std::string, size_t>>& starts)
{
    if (error.compare(0, 5, "line ") != 0 || starts.size() < 2)
        return error;
    const size_t line = std::strtoul(error.c_str() + 5, nullptr, 10);
    const size_t colon = error.find(':');
    for (size_t k = starts.size(); k-- > 0;)
        if (line > starts[k].second)
            return starts[k].first + ": line " + std::to_string(line - starts[k].second) +
                   (colon == std::string::npos ? error : error.substr(colon));
    return error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: scene_tool <description>... <scene file>\n";
        return 2;
    }
    std::string text;
    std::vector<std::pair<std::string, size_t>> starts; // file, lines before it
    size_t lines = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << argv[i] << ": cannot be read\n";
            return 1;
        }
        std::stringstream part;
        part << in.rdbuf();
        std::string body = part.str();
        if (!body.empty() && body.back() != '\n')
            body += '\n';
        starts.emplace_back(argv[i], lines);
        for (char c : body)
            lines += c == '\n';
        text += body;
    }
    std::vector<uint8_t> file;
    std::string error;
    const std::string target = argv[argc - 1];
    const bool legacy = target.size() >= 4 && (target.substr(target.size() - 4) == ".qra" ||
                                                target.substr(target.size() - 4) == ".QRA");
    const bool compiled = legacy ? quoral::compileLegacySceneDescription(text, file, error)
                                 : quoral::compileSceneDescription(text, file, error);
    if (!compiled) {
        std::cerr << (starts.size() == 1 ? starts[0].first + ": " + error
                                         : placeError(error, starts))
                  << "\n";
        return 1;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::cerr << target << ": cannot be written\n";
        return 1;
    }
    return 0;
}
