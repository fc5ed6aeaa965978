// A seam at the raw system calls of the platform files, so that a test can
// fail the Nth call of one kind with an error of its choice, in process and
// on every platform. The platform files ask injected() before each raw call,
// beneath their retry loops. The seam is compiled in only where
// KALIPTO_FAULT_SEAM is defined, in the test build's own copy of the core
// library; elsewhere injected() is a constant the compiler drops, and the
// tool pays nothing.

#ifndef KALIPTO_PLATFORM_FAULT_SEAM_H_
#define KALIPTO_PLATFORM_FAULT_SEAM_H_

#include <cstddef>
#include <map>
#include <string>

namespace kalipto {
namespace platform {
namespace fault {

#ifdef KALIPTO_FAULT_SEAM

/// Counts a call of |call| (the system's name of it, such as "open" or
/// "WriteFile"); returns the error it is to fail with, or 0 to make it.
int injected(const char* call);

/// Starts counting every kind of call from zero, and, when |call| is not
/// empty, fails its |nth| call (counted from 1) with |error| (an errno
/// value, or a Windows error code). Outside a session nothing is counted or
/// failed. One session at a time, on one thread.
void startSession(const std::string& call = "", std::size_t nth = 0, int error = 0);

/// Ends the session; returns how many calls of each kind were asked for.
std::map<std::string, std::size_t> endSession();

#else

inline int injected(const char*) { return 0; }

#endif

}  // namespace fault
}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_FAULT_SEAM_H_
