#pragma once

#include <optional>
#include <utility>

namespace gfx {

// One spare of a large buffer per thread, handed from one mesh build to the
// next on the same worker: a build copies thousands of columns, each with its
// own block list, and a recycled buffer keeps their storage, so the copies
// reuse it instead of allocating and freeing it all again. A second buffer
// in use at once on a thread is made fresh and freed when given back.
template <class T>
class ThreadSpare {
public:
    static T take()
    {
        std::optional<T>& s = slot();
        if (!s)
            return T();
        T out = std::move(*s);
        s.reset();
        return out;
    }

    static void give(T&& spare)
    {
        std::optional<T>& s = slot();
        if (!s)
            s.emplace(std::move(spare));
    }

private:
    static std::optional<T>& slot()
    {
        thread_local std::optional<T> spare;
        return spare;
    }
};

} // namespace gfx
