// A seam at the raw system calls of the platform files, so that a test can
// fail the Nth call of one kind with an error of its choice, in process and
// on every platform, act between two calls, and never write without bound.
// The platform files ask injected() before each raw call, beneath their
// retry loops, and writeRefused() before each raw write; mark() names what
// a call is for where its name does not tell (a page's close). The seam is
// compiled in only where KALIPTO_FAULT_SEAM is defined, in the test build's
// own copy of the core library; elsewhere both are constants the compiler
// drops, and the tool pays nothing.

#ifndef KALIPTO_PLATFORM_FAULT_SEAM_H_
#define KALIPTO_PLATFORM_FAULT_SEAM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kalipto {
namespace platform {
namespace fault {

#ifdef KALIPTO_FAULT_SEAM

/// Counts a call of |call| (the system's name of it, such as "open" or
/// "WriteFile"); returns the error it is to fail with, or 0 to make it.
/// The hook, if one is set, runs first.
int injected(const char* call);

/// Starts counting every kind of call, and the bytes written, from zero,
/// and, when |call| is not
/// empty, fails its |nth| call (counted from 1) with |error| (an errno
/// value, or a Windows error code). Outside a session nothing is counted or
/// failed. One session at a time, on one thread.
void startSession(const std::string& call = "", std::size_t nth = 0, int error = 0);

/// Ends the session; returns how many calls of each kind were asked for.
std::map<std::string, std::size_t> endSession();

/// Tells the hook, if one is set, what the next raw call is for (such as
/// "page close"): it runs with |what| as if it were a call's name. Nothing
/// is counted or failed.
void mark(const char* what);

/// Runs |hook| with the name of each raw call, in or out of a session,
/// right before the call is made; an empty function removes it. A test
/// uses it to change the file system between two calls of the tool.
void setHook(std::function<void(const char* call)> hook);

/// Whether a raw write of |size| bytes to a file is to fail because the
/// bytes written to files since the last resetWrittenBytes() would then
/// pass the cap. Counts them when it is not.
bool writeRefused(std::size_t size);

/// Starts counting the bytes written afresh, against |cap| bytes (by
/// default a few megabytes, far more than any test's pages need).
constexpr std::uint64_t kDefaultWriteCap = std::uint64_t{256} << 20;
void resetWrittenBytes(std::uint64_t cap = kDefaultWriteCap);

/// The most bytes counted between two resets in this process so far.
std::uint64_t mostBytesWritten();

#else

inline int injected(const char*) { return 0; }
inline void mark(const char*) {}
inline bool writeRefused(std::size_t) { return false; }

#endif

}  // namespace fault
}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_FAULT_SEAM_H_
