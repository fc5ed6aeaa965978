/*
 * Keeps one process-wide record of test faults, which the raw-call wrappers consult through
 * injected() and writeRefused(). A session decides which counted call fails, while the hook and
 * the write cap work with or without one. No lock guards the record, so one thread must make all
 * the calls.
 */
#include "platform/fault_seam.h"

#ifdef KALIPTO_FAULT_SEAM

#include <algorithm>
#include <utility>

namespace kalipto {
namespace platform {
namespace fault {

namespace {

struct Session {
  bool active = false;
  std::map<std::string, std::size_t> counts;
  std::string call;
  std::size_t nth = 0;
  int error = 0;
  std::function<void(const char*)> hook;
  bool inHook = false;  // the hook's own calls are not hooked again
  std::uint64_t written = 0, cap = kDefaultWriteCap, mostWritten = 0;
};

Session& session() {
  static Session* current = new Session;  // never destroyed: calls may come at exit
  return *current;
}

}  // namespace

int injected(const char* call) {
  Session& current = session();
  if (current.hook && !current.inHook) {
    current.inHook = true;
    current.hook(call);
    current.inHook = false;
  }
  if (!current.active) return 0;
  // Counts from 1: with nth 2, the first call passes, the second returns the error and the third
  // passes again. An nth of 0 matches no call.
  const std::size_t count = ++current.counts[call];
  return count == current.nth && current.call == call ? current.error : 0;
}

void mark(const char* what) {
  Session& current = session();
  if (!current.hook || current.inHook) return;
  current.inHook = true;
  current.hook(what);
  current.inHook = false;
}

void startSession(const std::string& call, std::size_t nth, int error) {
  Session& current = session();
  current.active = true;
  current.counts.clear();
  current.call = call;
  current.nth = nth;
  current.error = error;
  current.written = 0;
}

std::map<std::string, std::size_t> endSession() {
  Session& current = session();
  current.active = false;
  return std::move(current.counts);
}

void setHook(std::function<void(const char* call)> hook) { session().hook = std::move(hook); }

bool writeRefused(std::size_t size) {
  Session& current = session();
  // Compares with the room left, as written + size could wrap round. With cap 100 and written 90,
  // 10 bytes fit and 11 are refused; a refusal fills the count, so later non-empty writes fail
  // until a reset.
  if (size > current.cap - std::min(current.cap, current.written)) {
    current.written = current.cap;
    current.mostWritten = std::max(current.mostWritten, current.written);
    return true;
  }
  current.written += size;
  current.mostWritten = std::max(current.mostWritten, current.written);
  return false;
}

void resetWrittenBytes(std::uint64_t cap) {
  // mostWritten is kept, as it spans the resets.
  session().written = 0;
  session().cap = cap;
}

std::uint64_t mostBytesWritten() { return session().mostWritten; }

}  // namespace fault
}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_FAULT_SEAM
