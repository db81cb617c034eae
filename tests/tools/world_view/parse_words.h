#pragma once

#include "tools/world_view/view_options.h"

#include <sstream>
#include <string>
#include <vector>

namespace world_view::test {

// The options of a command line of these words; what parseOptions reports
// goes to `errors` when given.
inline std::optional<ViewOptions> parseWords(std::vector<std::string> words, std::string* errors = nullptr)
{
    words.insert(words.begin(), "world_view");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    std::ostringstream err;
    auto o = parseOptions(int(argv.size()), argv.data(), err);
    if (errors)
        *errors = err.str();
    return o;
}

} // namespace world_view::test
