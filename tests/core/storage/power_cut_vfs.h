#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// While alive, the default SQLite file system is one that remembers what a
// power cut would leave on disk: a file's bytes as of its last sync, and a
// directory entry made or removed only once the directory was synced. It
// passes everything through to the real file system, so the stores under
// test run as they always do; imageAfterCut() then writes, into another
// folder, what that folder would hold after the power went off at this
// moment.
//
// The model is the strict one a journaling file system promises: unsynced
// writes may be lost, and so may an unlink that was not followed by a sync
// of its directory. Files that exist when the model starts count as synced.
class PowerCutVfs {
public:
    explicit PowerCutVfs(const std::filesystem::path& folder);
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // Writes every file the cut would leave into target (made when missing).
    void imageAfterCut(const std::filesystem::path& target) const;

    struct Durable {
        bool present = false;
        std::vector<unsigned char> bytes;
    };
    // Keyed by file name within the watched folder.
    std::map<std::string, Durable> durable;
    std::filesystem::path folder;
};
