#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer allocator's own interface; g++ ships no header for it.
extern "C" {
size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
}
#endif

// The most heap the process held at once while a HeapPeak lived, above what
// it held when the HeapPeak began. Known only where the address sanitizer's
// allocator reports allocations (the test build); elsewhere no figure.
class HeapPeak {
public:
    HeapPeak()
    {
        installHooks();
        held = 0;
        peak = 0;
        tracking = true;
    }
    ~HeapPeak() { tracking = false; }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    std::optional<int64_t> bytes() const
    {
#if defined(__SANITIZE_ADDRESS__)
        return peak.load();
#else
        return std::nullopt;
#endif
    }

private:
    static inline std::atomic<bool> tracking{false};
    static inline std::atomic<int64_t> held{0};
    static inline std::atomic<int64_t> peak{0};

#if defined(__SANITIZE_ADDRESS__)
    static void onAllocate(const volatile void*, size_t size)
    {
        if (!tracking)
            return;
        const int64_t now = held += int64_t(size);
        int64_t before = peak.load();
        while (now > before && !peak.compare_exchange_weak(before, now)) {
        }
    }
    static void onFree(const volatile void* p)
    {
        if (tracking && p != nullptr)
            held -= int64_t(__sanitizer_get_allocated_size(p));
    }
    // The sanitizer keeps a few hook pairs and cannot remove one: install
    // once, switch with `tracking`.
    static void installHooks()
    {
        [[maybe_unused]] static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
    }
#else
    static void installHooks() {}
#endif
};
