/*
 * Turns the command line into options, then prints the usage, runs the view, or exits with 2 on a
 * mistake.
 */
#include "live_view.h"
#include "view_options.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::optional<world_view::ViewOptions> options = world_view::parseOptions(argc, argv, std::cerr);
    if (!options)
        return 2;
    if (options->help) {
        world_view::printUsage(std::cout);
        return 0;
    }
    return world_view::runWorldView(*options, std::cout, std::cerr);
}
