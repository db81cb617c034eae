#pragma once

#include "core/storage/database.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// A store file of the fuzz process's own in shared memory, so that a store
// target can put raw blobs beside what the store reads.
namespace fuzz {

// Owns the file's path and removes the file when it goes. A target makes it
// (through storeFile) before the databases that open the file, so that at
// exit they close first and the path is still alive for the removal.
class StoreFile {
public:
    StoreFile() : path("/dev/shm/dravenmoor-fuzz-" + std::to_string(getpid()) + ".db") { std::remove(path.c_str()); }
    ~StoreFile() { std::remove(path.c_str()); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const std::string path;
};

inline const StoreFile& storeFile()
{
    static const StoreFile file;
    return file;
}

} // namespace fuzz
