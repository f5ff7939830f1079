#pragma once
// Counts every heap allocation of the program, so that a benchmark can show how many a
// steady frame makes. Include it in exactly one file of a benchmark program: it
// replaces the global operator new.
#include <atomic>
#include <cstdlib>
#include <new>
#include <execinfo.h>
#include <unistd.h>

// GCC cannot see that these replacements pair malloc with free and warns at the
// benchmark's static registration; the pairing is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long> allocations{0};
// While set, each allocation also writes its call stack to standard error (for finding
// where a frame's allocations come from: addr2line -f -C -e PROGRAM on the addresses).
inline bool tracing = false;
}  // namespace bench

void* operator new(std::size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::tracing) {
        bench::tracing = false;  // what the stack writing allocates is not traced
        void* stack[40];
        const int depth = backtrace(stack, 40);
        backtrace_symbols_fd(stack, depth, 2);
        static constexpr char kEnd[] = "--\n";
        (void)!write(2, kEnd, sizeof kEnd - 1);
        bench::tracing = true;
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
