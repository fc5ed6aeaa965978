/*
 * Runs one load, tells the console about it in one of two forms and hands back the load's own
 * result. The quiet form speaks only on failure, in a single message; the announced form writes
 * before and after the load.
 */
#include "driver/load_report.h"

#include "platform/console.h"
#include "platform/platform.h"

namespace kalipto {

namespace {

constexpr std::string_view kOpenFailure = "Falha na abertura do arquivo\n";

}  // namespace

bool reportLoad(Console& console, LoadReporting reporting, std::string_view path,
                const std::function<bool()>& load) {
  if (reporting == LoadReporting::Quiet) {
    if (load()) return true;
    std::string message = platform::consoleName(path);
    message += ": ";
    message += kOpenFailure;
    console.err(message);
    return false;
  }
  console.out("Carregando ");
  console.out(platform::consoleName(path));
  console.out(" ");
  // Flushed before the load, so the path shows while it runs and comes ahead of a failure text on
  // the other stream.
  console.flushOut();
  if (!load()) {
    // The failure ends the announcement's line, on the other stream.
    console.err(kOpenFailure);
    return false;
  }
  console.out("\n");
  console.flushOut();
  return true;
}

}  // namespace kalipto
