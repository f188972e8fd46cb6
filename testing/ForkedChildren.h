#pragma once

// Children forked from a test whose threads are busy (inside a library's
// calls), as a program that forks without exec makes them: each runs a
// function and ends with exit() and the function's answer. The leak check
// is off in them: what the parent's other threads hold would look leaked
// there, as their stacks are not the child's.
//
// The address sanitizer's allocator is not handed on whole to a forked
// child, as the C library's is: a lock of it that a thread of the parent
// held at the fork stays held in the child, whose next allocation or free
// may wait for it for ever. Under it, a child is forked while the parent's
// threads are idle (kForkWhileAllocating is false), and then fewer of them
// do: each meets the same state.

#include <chrono>
#include <functional>

namespace kivo::testing {

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kForkWhileAllocating = false;
#else
inline constexpr bool kForkWhileAllocating = true;
#endif

// How a child ended when it did not end by itself: it outlived its bound
// (and was killed), or it could not be forked.
inline constexpr int kChildHung = -1;
inline constexpr int kChildNotForked = -2;

// Forks `count` children, `atOnce` of them alive at a time: child `i` runs
// `run(i)` and ends with exit() and its answer. As each has ended, oldest
// first, or been killed for outliving `bound`, `ended(i, code)` runs in the
// parent with its exit code (kChildHung, kChildNotForked), and answers
// whether to fork more.
void runForkedChildren(int count, int atOnce, std::chrono::milliseconds bound,
                       const std::function<int(int)>& run, const std::function<bool(int, int)>& ended);

}  // namespace kivo::testing
