/*
 * Shares rows out through an atomic counter, so slow rows do not hold up a thread's fixed portion;
 * the caller works too, then joins the others.
 */
#include "parallel_rows.h"

#include <atomic>
#include <thread>
#include <vector>

namespace landscape_map {

void forEachRow(int rows, int threads, const std::function<void(int)>& row)
{
    std::atomic<int> next{0};
    auto work = [&] {
        for (int y = next++; y < rows; y = next++)
            row(y);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

} // namespace landscape_map
