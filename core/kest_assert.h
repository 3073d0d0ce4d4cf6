// KEST_ASSERT(condition): the run-time check of an invariant the code relies
// on where a broken one would corrupt memory or state without a sign: an
// index into a list or a handle table, a position entering the collision
// world, a stencil count, a record reader's size after its check, the mode
// stack's depth. Bad input never reaches one (readers and commands refuse it
// with the system's message first), so a check that fails is a fault in the
// program: it is reported through the message sink (a box, or one line on
// standard error under KEST_MESSAGE_BOXES=log) and the program aborts there,
// before the broken state spreads.
//
// On when NDEBUG is not defined (the debug and test builds) or when the build
// defines KEST_ASSERTS_ON (the KEST_ASSERTS option of CMakeLists.txt); off in
// release, where the condition is compiled but never evaluated, so it must
// have no effects of its own.
#pragma once

#if !defined(NDEBUG) || defined(KEST_ASSERTS_ON)
#define KEST_ASSERTS_ENABLED 1
#else
#define KEST_ASSERTS_ENABLED 0
#endif

// Reports the failed condition with where it was checked, and aborts.
[[noreturn]] void KestAssertFailed(const char* condition, const char* file, int line, const char* function);

#if KEST_ASSERTS_ENABLED
#define KEST_ASSERT(condition) \
    (static_cast<bool>(condition) ? static_cast<void>(0) : KestAssertFailed(#condition, __FILE__, __LINE__, __func__))
#else
#define KEST_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
