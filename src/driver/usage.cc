#include "driver/usage.h"

namespace kalipto {

std::string usageText(std::string_view programName) {
  std::string text = "KALIPTO " KALIPTO_VERSION " - documentacao HTML de cabecalhos C++";
  text += "\n\nGera paginas de documentacao a partir de dados extraidos dos fontes C++.\n";
  text += "\nUso:\n\t";
  text += programName;
  text += " arquivo.ext [arquivo.ext ...]\n\nObs.: gera as paginas no diretorio local.\n";
  return text;
}

std::string versionText() { return "kalipto " KALIPTO_VERSION "\n"; }

}  // namespace kalipto
