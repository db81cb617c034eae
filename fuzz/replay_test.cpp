// Runs every fuzz target over its seeds and over every input kept under
// tests/data/fuzz/<target>/, one test per kept input, so that inputs which
// once broke a promise stay fixed without clang. A broken promise aborts the
// test's process, which the test run reports as a failure of that test.
#include "fuzz/seed_writers.h"
#include "replay_targets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

const std::filesystem::path casesDir = DRAVENMOOR_FUZZ_CASES;

std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Test names keep letters, digits and underscores only.
std::string testName(const std::string& text)
{
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class SeedsReplay : public testing::Test {
public:
    SeedsReplay(fuzz::EntryPoint run, fuzz::SeedWriter writer) : run(run), writer(writer) {}
    void TestBody() override
    {
        const fuzz::Seeds seeds = writer();
        EXPECT_FALSE(seeds.empty());
        for (const std::vector<uint8_t>& seed : seeds)
            run(seed.data(), seed.size());
    }

private:
    fuzz::EntryPoint run;
    fuzz::SeedWriter writer;
};

class CaseReplay : public testing::Test {
public:
    CaseReplay(fuzz::EntryPoint run, std::filesystem::path path) : run(run), path(std::move(path)) {}
    void TestBody() override
    {
        const std::vector<uint8_t> bytes = readFile(path);
        run(bytes.data(), bytes.size());
    }

private:
    fuzz::EntryPoint run;
    std::filesystem::path path;
};

void registerReplays()
{
    const auto& writers = fuzz::seedWriters();
    for (const fuzz::ReplayTarget& target : fuzz::replayTargets()) {
        const fuzz::EntryPoint run = target.run;
        auto writer = writers.find(target.name);
        if (writer != writers.end()) {
            const fuzz::SeedWriter seeds = writer->second;
            testing::RegisterTest("FuzzSeeds", target.name, nullptr, nullptr, __FILE__, __LINE__,
                                  [=]() -> testing::Test* { return new SeedsReplay(run, seeds); });
        }
        const std::filesystem::path folder = casesDir / target.name;
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error))
            continue;
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file())
                files.insert(entry.path());
        const std::string suite = std::string("FuzzCases_") + target.name;
        for (const std::filesystem::path& path : files) {
            testing::RegisterTest(suite.c_str(), testName(path.filename().string()).c_str(), nullptr,
                                  nullptr, __FILE__, __LINE__,
                                  [=]() -> testing::Test* { return new CaseReplay(run, path); });
        }
    }
}

// A kept input under a misspelt folder, or a target without seeds, would
// silently never run.
TEST(FuzzFrame, EveryCaseFolderNamesATarget)
{
    std::set<std::string> names;
    for (const fuzz::ReplayTarget& target : fuzz::replayTargets())
        names.insert(target.name);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(casesDir, error)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(names.count(entry.path().filename().string()))
                << entry.path() << " names no fuzz target";
        }
    }
}

TEST(FuzzFrame, EveryTargetHasSeeds)
{
    for (const fuzz::ReplayTarget& target : fuzz::replayTargets())
        EXPECT_TRUE(fuzz::seedWriters().count(target.name)) << target.name << " has no seeds";
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    registerReplays();
    return RUN_ALL_TESTS();
}
