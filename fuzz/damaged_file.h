#pragma once

#include "core/storage/database.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Save files damaged as a disk or a crash leaves them (pages cut off, bytes
// flipped): each input is the whole SQLite file, written where the store
// opens it. Seeds are files the stores themselves wrote.
namespace fuzz {

// The fuzz process's own folder, in shared memory: under
// DRAVENMOOR_FUZZ_SCRATCH when it names a folder (tools/fuzz.sh sets it and
// checks afterwards that nothing was left there), else in /dev/shm. It goes
// when the process ends, if empty: what an input left stays to be found.
inline const std::string& damagedFileFolder()
{
    struct OwnFolder {
        std::string path;
        OwnFolder()
        {
            const char* scratch = std::getenv("DRAVENMOOR_FUZZ_SCRATCH");
            const std::string root = scratch && *scratch ? scratch : "/dev/shm";
            path = root + "/dravenmoor-fuzz-" + std::to_string(getpid());
            std::error_code ignored;
            std::filesystem::create_directories(path, ignored);
        }
        ~OwnFolder()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    };
    static const OwnFolder folder;
    return folder.path;
}

// The input's file in that folder.
inline const std::string& damagedFilePath()
{
    static const std::string path = damagedFileFolder() + "/save.db";
    return path;
}

// Everything in the folder: the file, SQLite's journals beside it, and the
// "<file>.damaged[.N]" copies (with their journals) a store keeps aside when
// it finds the file damaged, so that every input opens only its own bytes
// and a long run does not fill the shared memory with copies.
inline void removeDamagedFile()
{
    std::error_code error;
    for (std::filesystem::directory_iterator at(damagedFileFolder(), error), end; !error && at != end;
         at.increment(error)) {
        std::error_code ignored;
        std::filesystem::remove_all(at->path(), ignored);
    }
}

inline const std::string& writeDamagedFile(const uint8_t* data, size_t size)
{
    removeDamagedFile();
    std::ofstream out(damagedFilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return damagedFilePath();
}

// For seeds: the bytes of a file that `write` filled through a store opened
// on it.
inline std::vector<uint8_t> storeFileBytes(const std::function<void(const std::string& path)>& write)
{
    removeDamagedFile();
    write(damagedFilePath());
    std::ifstream in(damagedFilePath(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    removeDamagedFile();
    return bytes;
}

} // namespace fuzz
