#pragma once

#include "game/xaudio2_engine.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// A file in memory with a path, for readers that take a file name: each
// input replaces its bytes.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("fuzz-input", 0)) {}
    ~MemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    // The path that opens the file; empty when no file could be made.
    std::string write(const uint8_t* data, size_t size)
    {
        if (fd_ < 0 || ftruncate(fd_, 0) != 0)
            return {};
        size_t done = 0;
        while (done < size) {
            const ssize_t wrote = pwrite(fd_, data + done, size - done, off_t(done));
            if (wrote <= 0)
                return {};
            done += size_t(wrote);
        }
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

// One audio engine on SDL's dummy device, paused, for the whole run: what
// the inputs play is mixed by hand. Null without SDL audio.
inline zarn::XAudio2Engine* silentAudio()
{
    static std::unique_ptr<zarn::XAudio2Engine> engine = [] {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        auto made = std::make_unique<zarn::XAudio2Engine>();
        if (!made->init(false))
            made.reset();
        return made;
    }();
    return engine.get();
}

} // namespace fuzz
