// The tool's console texts as the tests expect them, in one place: each
// without its line end, which is "\n" as the tool composes a line and
// "\r\n" on the console the executable writes (see crlf()).

#ifndef KALIPTO_TESTS_CONSOLE_TEXTS_H_
#define KALIPTO_TESTS_CONSOLE_TEXTS_H_

#include <string>

namespace kalipto {
namespace testing {
namespace texts {

/// Before each header or pattern, then its path and a space; a line end
/// follows once it is read.
inline const std::string kLoading = "Carregando ";
/// A header or pattern that could not be read.
inline const std::string kOpenFailure = "Falha na abertura do arquivo";
/// Before the path of a page that could not be written.
inline const std::string kWriteFailure = "Falha na gravacao do arquivo ";
/// After the failures of a run that read no header: nothing was written.
inline const std::string kNothingRead =
    "Nenhum cabecalho foi lido; nada foi gravado (veja kalipto --help)";
/// A run that ran out of memory.
inline const std::string kOutOfMemory = "Memoria insuficiente";
/// Said once by a run that waits for another in the same folder.
inline const std::string kWaiting = "Aguardando outra execucao neste diretorio...";
/// Said by a run whose folder cannot be locked; it goes on all the same.
inline const std::string kUnlocked =
    "Aviso: o diretorio nao pode ser travado; outra execucao ao mesmo tempo pode misturar as "
    "paginas";

}  // namespace texts
}  // namespace testing
}  // namespace kalipto

#endif  // KALIPTO_TESTS_CONSOLE_TEXTS_H_
