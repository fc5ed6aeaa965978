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

std::string helpText(std::string_view programName) {
  std::string text = usageText(programName);
  text +=
      "\nCada arquivo.ext e um cabecalho ou um padrao: * (qualquer sequencia de\n"
      "caracteres) e ? (um caractere) valem no ultimo componente do caminho. Um\n"
      "nome sem * nem ? que nao existe e uma falha; @lista le os padroes do\n"
      "arquivo lista, um por linha. Se algo falha e nenhum cabecalho e lido,\n"
      "nada e gravado.\n"
      "\n"
      "Um comentario de documentacao e /** e */, cada um sozinho na linha, e\n"
      "documenta a classe que o segue: o nome e a palavra depois de class,\n"
      "struct ou union, passando por cima de macros de exportacao (LIB_EXPORT),\n"
      "de atributos e de um template <...> antes.\n"
      "\n"
      "  --check arquivo.ext ...  mostra onde os cabecalhos serao lidos de outro\n"
      "                           modo que o autor quis, sem gravar nada\n"
      "  --version                mostra a versao\n"
      "  --help                   mostra este texto\n"
      "\n"
      "Manual: man kalipto (no Windows, o README.md).\n";
  return text;
}

std::string versionText() { return "kalipto " KALIPTO_VERSION "\n"; }

}  // namespace kalipto
