/*
 * Builds the three Portuguese texts as strings and prints nothing, so the caller chooses the
 * stream and the exit status. The help starts with the whole usage text, so a change to the usage
 * shows in both. The literals are plain ASCII, Portuguese without its accents, and so read alike
 * in consoles of different code pages; new wording should keep to that.
 */
#include "driver/usage.h"

namespace kalipto {

std::string usageText(std::string_view programName) {
  // KALIPTO_VERSION has to be a string literal: it is joined to its neighbours at compile time,
  // and a number or a variable would not build here.
  std::string text = "KALIPTO " KALIPTO_VERSION " - documentacao HTML de cabecalhos C++";
  text += "\n\nGera paginas de documentacao a partir de dados extraidos dos fontes C++.\n";
  text += "\nUso:\n\t";
  // Appended by its length, so the view needs no terminating zero; an empty name leaves the tab
  // followed by the space before the arguments.
  text += programName;
  text += " arquivo.ext [arquivo.ext ...]\n\nObs.: gera as paginas no diretorio local.\n";
  return text;
}

std::string helpText(std::string_view programName) {
  std::string text = usageText(programName);
  // The usage text ends with a line feed, so the one that opens this literal makes a blank line
  // between them. Descriptions are aligned by hand with spaces: options at column 27, warning
  // kinds at column 20, which is two of indent, 16 for base-qualificada, the longest kind, and two
  // of gap. A longer kind would mean moving the whole list.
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
      "                           modo que o autor quis, sem gravar nada; cada\n"
      "                           aviso termina com o seu [tipo]\n"
      "  --check --ignore=tipo,... arquivo.ext ...\n"
      "                           o mesmo, sem os avisos desses tipos\n"
      "  --version                mostra a versao\n"
      "  --help                   mostra este texto\n"
      "\n"
      "Os tipos de aviso de --check:\n"
      "  nome              um nome de classe que nao e nome C++, ou nenhum\n"
      "  macro             uma palavra depois do nome lido, antes das bases\n"
      "  nao-classe        um comentario antes de algo que nao e classe\n"
      "  base              uma base que nao se liga como escrita\n"
      "  fim               uma linha como }; que nao e }; sozinho; corpo sem fim\n"
      "  struct            membros de struct antes de um rotulo: privados\n"
      "  nao-lido          comentarios que a ferramenta nao le (///, //!, /*!)\n"
      "  estrela           linhas de comentario que comecam com *\n"
      "  mesmo-nome        uma pagina que substitui a de outra classe\n"
      "  sem-pagina        uma classe sem pagina propria\n"
      "  fecho             um comentario cuja linha final nao e */ sozinho\n"
      "  aninhado          um }; que termina a classe mas fecha algo aninhado\n"
      "  struct-aninhada   uma struct ou union documentada dentro da classe\n"
      "  rotulo            uma linha como rotulo de acesso que nao e um\n"
      "  declaracao        um comentario de membro sem declaracao depois\n"
      "  base-qualificada  uma base ns::Base ou Base<T> que nao se liga a Base\n"
      "\n"
      "Manual: man kalipto (no Windows, o README.md).\n";
  return text;
}

std::string versionText() { return "kalipto " KALIPTO_VERSION "\n"; }

}  // namespace kalipto
