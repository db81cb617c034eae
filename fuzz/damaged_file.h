#pragma once

#include "core/storage/database.h"

#include <cstdint>
#include <cstdio>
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

// The fuzz process's own file in shared memory, with SQLite's journal
// beside it removed, so that every input opens only its own bytes.
inline const std::string& damagedFilePath()
{
    static const std::string path = "/dev/shm/dravenmoor-fuzz-" + std::to_string(getpid()) + "-save.db";
    return path;
}

inline void removeDamagedFile()
{
    const std::string& path = damagedFilePath();
    for (const std::string& file : {path, path + "-journal", path + "-wal", path + "-shm"})
        std::remove(file.c_str());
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
