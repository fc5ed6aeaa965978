// What the console says about the headers a run loads. This is the one
// place that writes "Carregando" and "Falha na abertura do arquivo", for a
// header, for a pattern whose folder cannot be listed, for a name that is
// not there and for a response file.

#ifndef KALIPTO_DRIVER_LOAD_REPORT_H_
#define KALIPTO_DRIVER_LOAD_REPORT_H_

#include <functional>
#include <string_view>

namespace kalipto {

class Console;

/// How loads are told on the console.
enum class LoadReporting {
  Announced,  ///< a run: "Carregando PATH " before each, the line ended after
  Quiet,      ///< a check: only a failure, as "PATH: Falha na abertura do arquivo"
};

/// Calls |load| for |path| and tells the console. Announced: "Carregando ",
/// |path| and a blank on the standard output, flushed, before the load;
/// after it a line feed, flushed, or "Falha na abertura do arquivo" and a
/// line feed on the standard error stream when |load| returned false.
/// Quiet: nothing but "PATH: Falha na abertura do arquivo" and a line feed
/// on the standard error stream when |load| returned false. Returns what
/// |load| returned.
bool reportLoad(Console& console, LoadReporting reporting, std::string_view path,
                const std::function<bool()>& load);

/// Reports |path| as a load that failed.
inline bool reportFailedLoad(Console& console, LoadReporting reporting, std::string_view path) {
  return reportLoad(console, reporting, path, [] { return false; });
}

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_LOAD_REPORT_H_
