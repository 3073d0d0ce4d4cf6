#include "app/program.h"

#include <cstdlib>
#include <new>

// The program's own allocation: a failed allocation shows its size once and
// ends the program (OnAllocationFailure) rather than going on without the
// memory. The nothrow forms still answer null, as their callers expect. Every
// form allocates with malloc, so every form of delete frees with free.
namespace {

void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    if (!p) OnAllocationFailure(size);
    return p;
}

void* AllocateOrNull(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main() { return WinMain(); }
