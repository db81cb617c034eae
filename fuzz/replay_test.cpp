// Runs every fuzz target over its seeds and over every input kept under
// tests/data/fuzz/<target>/, one test per kept input, so that inputs which
// once broke a promise stay fixed without clang. A broken promise aborts the
// test's process, which the test run reports as a failure of that test.
#include "fuzz/damaged_file.h"
#include "fuzz/seed_writers.h"
#include "replay_targets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The save-file targets damage a store's file as a disk or a crash would;
// the store keeps a damaged file aside ("<file>.damaged", then ".2", ...).
// Each input's files, and those copies, go before the next input: a run of
// hours would otherwise fill the shared memory they are written to.
TEST(FuzzFrame, SaveFileTargetsLeaveNothingBehind)
{
    std::map<std::string, fuzz::EntryPoint> runs;
    for (const fuzz::ReplayTarget& target : fuzz::replayTargets())
        runs[target.name] = target.run;
    for (const char* name : {"character_store_file", "worlds_list_file", "world_state_file"}) {
        ASSERT_TRUE(runs.count(name) && fuzz::seedWriters().count(name)) << name;
        for (std::vector<uint8_t> file : fuzz::seedWriters().at(name)()) {
            ASSERT_GT(file.size(), 1024u) << name;
            // Pages cut off, and a page's bytes overwritten.
            std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 3 / 4));
            for (size_t i = file.size() / 2; i < file.size() / 2 + 256; ++i)
                file[i] = 0xA5;
            for (const std::vector<uint8_t>& damaged : {cut, file}) {
                runs[name](damaged.data(), damaged.size());
                std::vector<std::string> left;
                for (const auto& entry : std::filesystem::directory_iterator(fuzz::damagedFileFolder()))
                    left.push_back(entry.path().filename().string());
                EXPECT_TRUE(left.empty()) << name << " left " << testing::PrintToString(left);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    registerReplays();
    return RUN_ALL_TESTS();
}
