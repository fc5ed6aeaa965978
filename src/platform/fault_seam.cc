/*
 * Counts calls by name during a session and makes one chosen call report an error, all through one
 * shared session state.
 */
#include "platform/fault_seam.h"

#ifdef KALIPTO_FAULT_SEAM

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
};

Session& session() {
  static Session* current = new Session;  // never destroyed: calls may come at exit
  return *current;
}

}  // namespace

int injected(const char* call) {
  Session& current = session();
  if (!current.active) return 0;
  const std::size_t count = ++current.counts[call];
  // With nth 3 only the third call of that name fails; the fourth goes through, so a retry can
  // succeed. An nth of 0 matches nothing, as counts start at 1.
  return count == current.nth && current.call == call ? current.error : 0;
}

void startSession(const std::string& call, std::size_t nth, int error) {
  Session& current = session();
  current.active = true;
  // Also gives the map a known state after endSession() has moved from it.
  current.counts.clear();
  current.call = call;
  current.nth = nth;
  current.error = error;
}

std::map<std::string, std::size_t> endSession() {
  Session& current = session();
  current.active = false;
  return std::move(current.counts);
}

}  // namespace fault
}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_FAULT_SEAM
