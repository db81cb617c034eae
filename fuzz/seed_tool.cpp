// fuzz_seeds <dir> [target ...]: writes the seeds of every target (or of the
// targets named) as <dir>/<target>/seed-<n>, replacing earlier seed files.
#include "fuzz/seed_writers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Old files go first because a shorter new set would otherwise leave higher-numbered seeds behind.
// The "seed-" prefix test spares other inputs kept in the same folder.
bool writeSeeds(const std::filesystem::path& dir, const std::string& target, fuzz::SeedWriter writer)
{
    const std::filesystem::path folder = dir / target;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("seed-", 0) == 0)
            std::filesystem::remove(entry.path(), error);
    // A folder that could not be made shows up here, as the first seed that fails to open.
    const fuzz::Seeds seeds = writer();
    for (size_t i = 0; i < seeds.size(); ++i) {
        if (!writeFile(folder / ("seed-" + std::to_string(i)), seeds[i])) {
            std::printf("could not write the seeds of %s into %s\n", target.c_str(),
                        folder.string().c_str());
            return false;
        }
    }
    std::printf("%s: %zu seeds\n", target.c_str(), seeds.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::printf("usage: fuzz_seeds <dir> [target ...]\n"
                    "writes each target's seeds as <dir>/<target>/seed-<n>\n");
        // Exit code 2 means the folder argument is missing, 0 that help was asked for; 1 is kept
        // for failed writes and unknown names.
        return argc < 2 ? 2 : 0;
    }
    const std::filesystem::path dir = argv[1];
    // With only a folder given the range is empty, so every registered target is written.
    std::set<std::string> wanted(argv + 2, argv + argc);
    bool ok = true;
    // writeSeeds stands before the &&, so one failed target does not keep later ones from being
    // written.
    for (const auto& [target, writer] : fuzz::seedWriters()) {
        if (wanted.empty() || wanted.erase(target) != 0)
            ok = writeSeeds(dir, target, writer) && ok;
    }
    // A match erases its name, so what remains named no registered target.
    for (const std::string& unknown : wanted) {
        std::printf("no seeds registered for %s\n", unknown.c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
