// A unit of its own, so that the compiler sees every allocation paired
// with the replaced operator delete rather than with the free() inside it.
#include "tests/solver/failing_new.h"

#include <cstdlib>
#include <new>

namespace {
// Allocations that still succeed before the planned failure; 0 makes the next one fail, a negative
// value switches the countdown off.
long allocations_left = -1;
bool failed = false;

void* allocate(std::size_t size) {
    if (allocations_left == 0) {
        // Switched off before throwing, so the failure comes once and the code handling it can
        // allocate again. After fail_allocation_after(2) two calls succeed and the third throws.
        allocations_left = -1;
        failed = true;
        throw std::bad_alloc();
    }
    if (allocations_left > 0) --allocations_left;
    // malloc(0) may return null, but operator new must not, hence at least one byte. Real
    // exhaustion throws below without setting failed.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void fail_allocation_after(long allocations) {
    allocations_left = allocations;
    failed = false;
}

bool allocation_failed() { return failed; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so it becomes the null
    // result.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
