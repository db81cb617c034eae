#pragma once

#include "core/storage/database.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// A store file of the fuzz process's own in shared memory, removed at exit,
// so that a store target can put raw blobs beside what the store reads.
namespace fuzz {

inline const std::string& storePath()
{
    static const std::string path = [] {
        std::string p = "/dev/shm/dravenmoor-fuzz-" + std::to_string(getpid()) + ".db";
        std::remove(p.c_str());
        return p;
    }();
    return path;
}

struct StoreFileRemover {
    ~StoreFileRemover() { std::remove(storePath().c_str()); }
};

} // namespace fuzz
