// C++20 coroutine support for both toolchains: GCC 12 has <coroutine>; the web toolchain's older libc++
// only has <experimental/coroutine>. Code uses tp::co::coroutine_handle and friends.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace tp::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tp::co
#else
#include <experimental/coroutine>
namespace tp::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tp::co
#endif
