// make_corpus: writes a synthetic, deterministic corpus of documented C++
// headers for the kalipto benchmark.
//
//   make_corpus --out DIR [--mb SIZE] [--seed N] [--files N] [--classes N]
//   make_corpus --out DIR --one-class 1 [--dense 1] [--mb SIZE] [--seed N]
//
// By default SIZE megabytes (10^6 bytes) of input hold 500 documented
// classes and 25 files per megabyte, so 100 MB is about 50,000 classes in
// 2,500 files. The same seed and sizes always give the same bytes. With
// --one-class 1 it writes instead one header, one.h, of SIZE megabytes that
// holds a single documented class: the worst case for the memory a run
// needs, since a class's details are held whole while its page is written.
// With --dense 1 as well, that class holds short members (about 84 bytes
// each, a million in 100 MB), which makes the most member records.
//
// What the corpus holds, so that the figures mean something:
//  - class comments of several lines and member comments of one to three,
//    in Portuguese with ISO-8859-1 accented bytes and a little markup;
//  - documented members at all three access levels, declarations with their
//    inline bodies on one line, plus undocumented members, fields and file
//    level code that the scanner has to skip;
//  - occasional documented nested classes;
//  - an inheritance forest: many shallow trees, chains 250 levels deep (one
//    per 5,000 classes), and multiple inheritance kept
//    shallow (mixin roots and second bases on classes with few
//    descendants), so that no page, the index included, grows out of
//    proportion with the input;
//  - base names that match no documented class (library and external
//    types) and non-public bases.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n), n > 0.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // Uniform in [lo, hi].
  int between(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<std::size_t>(hi - lo + 1)));
  }
  // True with probability percent / 100.
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

 private:
  std::uint64_t state_;
};

// The word lists are written in UTF-8 here and turned into ISO-8859-1, the
// encoding of the headers kalipto documents.
std::string toLatin1(const char* utf8) {
  std::string out;
  for (const char* p = utf8; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if ((c == 0xC2 || c == 0xC3) && p[1]) {
      unsigned char next = static_cast<unsigned char>(*++p);
      out.push_back(static_cast<char>(c == 0xC3 ? next + 0x40 : next));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::vector<std::string> latin1List(std::initializer_list<const char*> words) {
  std::vector<std::string> list;
  for (const char* w : words) list.push_back(toLatin1(w));
  return list;
}

// Identifier words: plain ASCII. None holds "public", which a class head
// would take for an access keyword.
const std::vector<std::string> kIdNouns = {
    "Arquivo",      "Tabela",     "Registro", "Conexao",   "Sessao",     "Usuario",  "Relatorio",
    "Calculo",      "Indice",     "Elemento", "Colecao",   "Mensagem",   "Evento",   "Janela",
    "Pagina",       "Cabecalho",  "Funcao",   "Metodo",    "Parametro",  "Operacao", "Transacao",
    "Configuracao", "Posicao",    "Memoria",  "Endereco",  "Numero",     "Valor",    "Codigo",
    "Arvore",       "Lista",      "Fila",     "Pilha",     "Bloco",      "Caminho",  "Servico",
    "Pedido",       "Cliente",    "Conta",    "Saldo",     "Preco",      "Imposto",  "Data",
    "Periodo",      "Intervalo",  "Limite",   "Estado",    "Processo",   "Tarefa",   "Recurso",
    "Modulo",       "Componente", "Objeto",   "Instancia", "Referencia", "Versao",   "Formato",
    "Texto",        "Linha",      "Coluna",   "Celula",    "Imagem",     "Fonte",    "Tamanho",
    "Largura",      "Altura",     "Gestor",   "Leitor",    "Escritor",   "Painel",   "Botao",
    "Menu",         "Grafo",      "Vertice",  "Aresta",    "Filtro",     "Cache",    "Contador",
    "Agenda",       "Fatura",     "Produto",  "Estoque",   "Cadastro",   "Consulta"};
const std::vector<std::string> kIdQualifiers = {
    "Valido",     "Vazio",      "Atual",         "Proximo",  "Anterior", "Unico",
    "Padrao",     "Disponivel", "Temporario",    "Interno",  "Externo",  "Principal",
    "Secundario", "Ordenado",   "Compartilhado", "Imutavel", "Rapido",   "Completo",
    "Parcial",    "Remoto",     "Local",         "Simples",  "Composto", "Binario",
    "Textual",    "Grafico",    "Virtual",       "Fixo",     "Dinamico", "Seguro"};
const std::vector<std::string> kMixinWords = {
    "Serializavel", "Comparavel", "Observavel", "Clonavel", "Imprimivel",
    "Persistente",  "Rastreavel", "Ordenavel",  "Iteravel", "Configuravel"};
const std::vector<std::string> kVerbs = {
    "obter",   "definir", "calcular",  "limpar",   "inserir",  "remover", "procurar",  "contar",
    "validar", "abrir",   "fechar",    "copiar",   "mover",    "ordenar", "atualizar", "carregar",
    "salvar",  "listar",  "converter", "comparar", "reservar", "liberar", "notificar", "somar"};
const std::vector<std::string> kTypes = {"int",
                                         "long",
                                         "double",
                                         "bool",
                                         "std::size_t",
                                         "std::string",
                                         "unsigned",
                                         "float",
                                         "std::vector<int>",
                                         "std::map<std::string, int>",
                                         "std::pair<int, int>",
                                         "char",
                                         "std::uint64_t",
                                         "std::vector<std::string>"};
const std::vector<std::string> kExternalBases = {"std::exception",
                                                 "std::runtime_error",
                                                 "std::invalid_argument",
                                                 "std::enable_shared_from_this<Base>",
                                                 "QObject",
                                                 "QWidget",
                                                 "ExternoBase",
                                                 "BibliotecaGrafica::Janela",
                                                 "boost::noncopyable",
                                                 "std::streambuf",
                                                 "DetalheInterno"};

// Comment words, with accents.
const std::vector<std::string> kNouns = latin1List(
    {"arquivo",      "tabela",     "registro", "conexão",   "sessão",    "usuário",    "relatório",
     "cálculo",      "índice",     "elemento", "coleção",   "mensagem",  "evento",     "janela",
     "página",       "cabeçalho",  "função",   "método",    "parâmetro", "operação",   "transação",
     "configuração", "posição",    "memória",  "endereço",  "número",    "valor",      "código",
     "árvore",       "nó",         "lista",    "fila",      "pilha",     "bloco",      "caminho",
     "serviço",      "pedido",     "cliente",  "conta",     "saldo",     "preço",      "imposto",
     "data",         "hora",       "período",  "intervalo", "limite",    "erro",       "exceção",
     "estado",       "processo",   "tarefa",   "recurso",   "módulo",    "componente", "objeto",
     "instância",    "referência", "ponteiro", "cópia",     "versão",    "formato",    "texto",
     "linha",        "coluna",     "célula",   "imagem",    "cor",       "fonte",      "tamanho",
     "largura",      "altura"});
const std::vector<std::string> kVerbPhrases =
    latin1List({"devolve",    "calcula",    "guarda",   "lê",         "grava",     "atualiza",
                "remove",     "insere",     "procura",  "compara",    "converte",  "valida",
                "inicializa", "libera",     "percorre", "ordena",     "agrupa",    "copia",
                "mantém",     "representa", "controla", "descreve",   "registra",  "notifica",
                "encerra",    "abre",       "fecha",    "não altera", "já contém", "só aceita"});
const std::vector<std::string> kAdjectives =
    latin1List({"válido",    "vazio",      "atual",      "próximo",       "anterior", "único",
                "padrão",    "disponível", "necessário", "temporário",    "interno",  "externo",
                "principal", "secundário", "ordenado",   "compartilhado", "imutável", "rápido",
                "lento",     "completo",   "parcial",    "inválido"});
const std::vector<std::string> kLinks = latin1List(
    {"de",   "do", "da",  "dos", "das", "em",     "no",     "na",    "com",   "sem", "para", "por",
     "que",  "se", "é",   "não", "já",  "também", "quando", "entre", "sobre", "até", "cada", "todo",
     "toda", "um", "uma", "ou",  "e",   "mas",    "só",     "após",  "o",     "a",   "os",   "as"});

enum class Kind { Regular, Chain, Mixin };

struct ClassPlan {
  std::string name;
  Kind kind = Kind::Regular;
  int parent = -1;              // main base, -1 for a root
  std::vector<int> extraBases;  // mixins and second bases
  std::vector<std::string> externalBases;
  std::vector<int> children;
  int subtreeSize = 1;
};

class Writer {
 public:
  Writer(Random& random, const std::vector<ClassPlan>& plans) : rng_(random), plans_(plans) {}

  void sentence(std::string& out, std::size_t minWords) {
    std::size_t start = out.size();
    std::size_t words = minWords + rng_.below(8);
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0) out += ' ';
      switch (rng_.below(10)) {
        case 0:
        case 1:
        case 2:
          out += rng_.pick(kNouns);
          break;
        case 3:
        case 4:
          out += rng_.pick(kVerbPhrases);
          break;
        case 5:
          out += rng_.pick(kAdjectives);
          break;
        default:
          out += rng_.pick(kLinks);
      }
      int markup = static_cast<int>(rng_.below(60));
      if (markup == 0) {
        out += " <B>";
        out += rng_.pick(kNouns);
        out += "</B>";
      }
      if (markup == 1) {
        out += " <I>";
        out += rng_.pick(kAdjectives);
        out += "</I>";
      }
      if (markup == 2) {
        out += " <CODE>";
        out += rng_.pick(kVerbs);
        out += rng_.pick(kIdNouns);
        out += "()</CODE>";
      }
    }
    char& first = out[start];
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    out += rng_.chance(10) ? ':' : '.';
  }

  // A documentation comment of |lines| lines at |indent|.
  void comment(std::string& out, const char* indent, int lines, std::size_t lineWords) {
    out += indent;
    out += "/**\n";
    for (int i = 0; i < lines; ++i) {
      out += indent;
      sentence(out, lineWords);
      if (rng_.chance(25)) {
        out += ' ';
        sentence(out, 3);
      }
      out += '\n';
    }
    out += indent;
    out += "*/\n";
  }

  std::string memberName() { return rng_.pick(kVerbs) + rng_.pick(kIdNouns); }

  std::string fieldName() {
    std::string n = rng_.pick(kIdNouns);
    n[0] = static_cast<char>(n[0] - 'A' + 'a');
    return n + "_";
  }

  // One declaration line with its inline body.
  void declaration(std::string& out, const std::string& cls) {
    const std::string& type = rng_.pick(kTypes);
    out += "    ";
    switch (rng_.below(12)) {
      case 0:
        out += type + " " + memberName() + "() const { return " + fieldName() + "; }";
        break;
      case 1:
        out +=
            "void " + memberName() + "(const " + type + "& valor) { " + fieldName() + " = valor; }";
        break;
      case 2:
        out += "bool " + memberName() + "(const " + cls +
               "& outro) const { return id_ == outro.id_ && " + fieldName() + " != 0; }";
        break;
      case 3:
        out += "static int " + memberName() + "(int a, int b) { return a < b ? a : b; }";
        break;
      case 4:
        out += "explicit " + cls + "(int capacidade) : capacidade_(capacidade), usados_(0) {}";
        break;
      case 5:
        out += "virtual ~" + cls + "() = default;";
        break;
      case 6:
        out += "virtual " + type + " " + memberName() + "() const = 0;";
        break;
      case 7:
        out += "template <typename T> void " + memberName() +
               "(const T& x) { itens_.push_back(x); ++usados_; }";
        break;
      case 8:
        out += "std::vector<" + type + "> " + memberName() +
               "(std::size_t limite) const { std::vector<" + type +
               "> r; r.reserve(limite); return r; }";
        break;
      case 9:
        out += type + "& operator[](std::size_t i) { return itens_[i]; }";
        break;
      case 10:
        out += "void " + memberName() +
               "() { if (usados_ > 0 && capacidade_ >= usados_) { --usados_; } }";
        break;
      default:
        out += "int " + memberName() + "(int x) const noexcept { return x * " +
               std::to_string(rng_.between(2, 99)) + " + capacidade_; }";
    }
    out += '\n';
  }

  void undocumentedLine(std::string& out) {
    switch (rng_.below(5)) {
      case 0:
        out += "    " + rng_.pick(kTypes) + " " + fieldName() + ";\n";
        break;
      case 1:
        out += "    int capacidade_ = 0;  // " + rng_.pick(kNouns) + " " + rng_.pick(kAdjectives) +
               "\n";
        break;
      case 2:
        out += "    using Tipo" + rng_.pick(kIdNouns) + " = " + rng_.pick(kTypes) + ";\n";
        break;
      case 3:
        out += "    void " + memberName() + "();\n";
        break;
      default:
        out += "    // " + rng_.pick(kVerbPhrases) + " " + rng_.pick(kLinks) + " " +
               rng_.pick(kNouns) + "\n";
    }
  }

  void section(std::string& out, const char* label, int documented, const std::string& cls) {
    if (label) {
      out += label;
      out += '\n';
    }
    for (int i = 0; i < documented; ++i) {
      if (rng_.chance(25)) undocumentedLine(out);
      comment(out, "    ", rng_.between(1, 3), 4);
      declaration(out, cls);
    }
  }

  void nestedClass(std::string& out) {
    std::string name = rng_.pick(kIdNouns) + rng_.pick(kIdQualifiers);
    comment(out, "    ", rng_.between(1, 3), 6);
    out += "    class " + name + " {\n";
    out += "    public:\n";
    int members = rng_.between(1, 3);
    for (int i = 0; i < members; ++i) {
      comment(out, "        ", rng_.between(1, 2), 5);
      out += "        bool " + memberName() + "() const { return pos_ < fim_; }\n";
    }
    out += "    private:\n        std::size_t pos_ = 0;\n        std::size_t fim_ = 0;\n    };\n";
  }

  void classHead(std::string& out, const ClassPlan& plan) {
    std::vector<std::string> bases;
    if (plan.parent >= 0)
      bases.push_back("public " + plans_[static_cast<std::size_t>(plan.parent)].name);
    for (int extra : plan.extraBases)
      bases.push_back("public " + plans_[static_cast<std::size_t>(extra)].name);
    for (const std::string& external : plan.externalBases)
      bases.push_back((rng_.chance(20) ? "private " : "public ") + external);
    if (bases.size() > 1 && rng_.chance(30)) std::swap(bases.front(), bases.back());
    out += "class " + plan.name;
    if (rng_.chance(5)) out += " final";
    if (bases.empty()) {
      out += " {\n";
    } else if (bases.size() > 1 && rng_.chance(50)) {
      out += "\n    : " + bases[0];
      for (std::size_t i = 1; i < bases.size(); ++i) out += ",\n      " + bases[i];
      out += " {\n";
    } else {
      out += " : " + bases[0];
      for (std::size_t i = 1; i < bases.size(); ++i) out += ", " + bases[i];
      out += " {\n";
    }
  }

  void documentedClass(std::string& out, const ClassPlan& plan) {
    comment(out, "", rng_.between(2, 6), 8);
    classHead(out, plan);
    const bool small = plan.kind == Kind::Mixin;
    if (rng_.chance(30))
      section(out, nullptr, rng_.between(0, 2), plan.name);  // private before any label
    section(out, "public:", small ? rng_.between(1, 3) : rng_.between(2, 5), plan.name);
    if (!small && rng_.chance(4)) nestedClass(out);
    if (rng_.chance(70)) section(out, "protected:", rng_.between(0, 2), plan.name);
    section(out, "private:", small ? 0 : rng_.between(0, 2), plan.name);
    out +=
        "    std::vector<int> itens_;\n    int capacidade_ = 0;\n    int usados_ = 0;\n    long "
        "id_ = 0;\n";
    out += "};\n\n";
  }

  // One documented class whose members fill |bytes| bytes, the access
  // level changing every thousand members.
  void oneClass(std::string& out, const ClassPlan& plan, std::size_t bytes) {
    static const char* const kLabels[] = {"public:", "protected:", "private:"};
    comment(out, "", 4, 8);
    classHead(out, plan);
    for (std::size_t group = 0; out.size() < bytes; ++group)
      section(out, kLabels[group % 3], 1000, plan.name);
    out += "};\n";
  }

  // One documented class of short members, a one-line comment and a short
  // declaration each (about 84 bytes), the access level changing every
  // thousand members: the most member records a header of |bytes| holds.
  void denseClass(std::string& out, const ClassPlan& plan, std::size_t bytes) {
    static const char* const kLabels[] = {"public:", "protected:", "private:"};
    static const char* const kShortTypes[] = {"int", "bool", "long", "double", "char"};
    comment(out, "", 4, 8);
    classHead(out, plan);
    for (std::size_t member = 0; out.size() < bytes; ++member) {
      if (member % 1000 == 0) {
        out += kLabels[member / 1000 % 3];
        out += '\n';
      }
      out += "    /**\n    ";
      std::string line =
          rng_.pick(kVerbPhrases) + " " + rng_.pick(kLinks) + " " + rng_.pick(kNouns);
      line[0] = static_cast<char>(line[0] - 'a' + 'A');
      out += line;
      out += ".\n    */\n    ";
      out += kShortTypes[rng_.below(5)];
      out += " " + memberName() + "(int x, int y) const;\n";
    }
    out += "};\n";
  }

  void fileLevelCode(std::string& out) {
    switch (rng_.below(4)) {
      case 0:
        out += "class " + rng_.pick(kIdNouns) + "Auxiliar;\n\n";
        break;
      case 1:
        out +=
            "enum class Modo" + rng_.pick(kIdNouns) + " { Nenhum, Leitura, Escrita, Ambos };\n\n";
        break;
      case 2:
        out += "inline int " + memberName() + "(int x) {\n    return x < 0 ? -x : x;\n}\n\n";
        break;
      default:
        out += "// " + rng_.pick(kVerbPhrases) + " " + rng_.pick(kLinks) + " " + rng_.pick(kNouns) +
               ".\n";
        out +=
            "struct Detalhe" + rng_.pick(kIdNouns) + " {\n    int a = 0;\n    int b = 0;\n};\n\n";
    }
  }

  void file(std::string& out, const std::string& fileName, const std::vector<int>& classes) {
    std::string guard = "CORPUS_" + fileName.substr(0, fileName.size() - 2) + "_H";
    for (char& c : guard) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    out += "// " + fileName + " - ";
    sentence(out, 4);
    out += "\n#ifndef " + guard + "\n#define " + guard + "\n\n";
    out +=
        "#include <cstddef>\n#include <cstdint>\n#include <map>\n#include <string>\n#include "
        "<vector>\n\n";
    out += "namespace corpus {\n\n";
    for (int id : classes) {
      if (rng_.chance(30)) fileLevelCode(out);
      documentedClass(out, plans_[static_cast<std::size_t>(id)]);
    }
    out += "}  // namespace corpus\n\n#endif  // " + guard + "\n";
  }

 private:
  Random& rng_;
  const std::vector<ClassPlan>& plans_;
};

// Plans the inheritance forest of |count| classes.
std::vector<ClassPlan> planClasses(Random& rng, std::size_t count) {
  std::vector<ClassPlan> plans(count);
  const std::size_t mixins = std::max<std::size_t>(4, count / 250);
  const std::size_t chains = std::max<std::size_t>(1, count / 5000);
  const std::size_t kChainLength = 250;

  std::size_t next = 0;
  for (std::size_t m = 0; m < mixins && next < count; ++m, ++next) {
    plans[next].kind = Kind::Mixin;
    plans[next].name = kMixinWords[m % kMixinWords.size()] + std::to_string(next);
  }
  // Deep chains, one of 250 levels per 5,000 classes: each link derives from
  // the one before.
  for (std::size_t c = 0; c < chains; ++c) {
    for (std::size_t i = 0; i < kChainLength && next < count / 2; ++i, ++next) {
      ClassPlan& plan = plans[next];
      plan.kind = Kind::Chain;
      plan.name = "Nivel" + rng.pick(kIdNouns) + std::to_string(next);
      if (i > 0) plan.parent = static_cast<int>(next - 1);
    }
  }
  // Shallow trees: a class starts a new tree one time in 200, and otherwise
  // derives from a random earlier class of the current tree. Tree sizes and
  // depths do not grow with the corpus, so neither does the work per class.
  const std::size_t firstRegular = next;
  std::size_t treeRoot = next;
  for (; next < count; ++next) {
    ClassPlan& plan = plans[next];
    plan.name = rng.pick(kIdNouns) + rng.pick(kIdQualifiers) + std::to_string(next);
    if (next == firstRegular || rng.below(200) == 0)
      treeRoot = next;
    else
      plan.parent = static_cast<int>(treeRoot + rng.below(next - treeRoot));
  }
  for (std::size_t i = 0; i < count; ++i)
    if (plans[i].parent >= 0)
      plans[static_cast<std::size_t>(plans[i].parent)].children.push_back(static_cast<int>(i));
  for (std::size_t i = count; i-- > 0;)
    if (plans[i].parent >= 0)
      plans[static_cast<std::size_t>(plans[i].parent)].subtreeSize += plans[i].subtreeSize;

  // Multiple inheritance, kept where it adds few paths to the index: mixins
  // on leaves, a second regular base on classes with few descendants.
  for (std::size_t i = firstRegular; i < count; ++i) {
    ClassPlan& plan = plans[i];
    if (plan.children.empty() && mixins > 0) {
      if (rng.chance(20)) plan.extraBases.push_back(static_cast<int>(rng.below(mixins)));
      int another = static_cast<int>(rng.below(mixins));
      if (rng.chance(3) && (plan.extraBases.empty() || plan.extraBases[0] != another))
        plan.extraBases.push_back(another);
    }
    if (plan.parent >= 0 && plan.subtreeSize <= 4 && i > firstRegular + 1 && rng.chance(5)) {
      int second = static_cast<int>(firstRegular + rng.below(i - firstRegular));
      if (second != plan.parent) plan.extraBases.push_back(second);
    }
  }
  for (ClassPlan& plan : plans) {
    if (rng.chance(10)) plan.externalBases.push_back(rng.pick(kExternalBases));
    if (rng.chance(2))
      plan.externalBases.push_back("Externo" + rng.pick(kIdNouns) +
                                   std::to_string(rng.below(1000)));
  }
  return plans;
}

bool writeFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int writeOneClass(Random& rng, const std::string& out, double megabytes, bool dense) {
  std::vector<ClassPlan> plans(1);
  plans[0].name = "ClasseUnica";
  Writer writer(rng, plans);
  std::string text;
  const auto bytes = static_cast<std::size_t>(megabytes * 1e6);
  if (dense)
    writer.denseClass(text, plans[0], bytes);
  else
    writer.oneClass(text, plans[0], bytes);
  if (!writeFile(out + "/one.h", text)) {
    std::fprintf(stderr, "make_corpus: cannot write %s/one.h\n", out.c_str());
    return 1;
  }
  std::printf("%s: 1 file, 1 class, %zu bytes\n", out.c_str(), text.size());
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: make_corpus --out DIR [--mb SIZE] [--seed N] [--files N] [--classes N]"
               " [--one-class 1 [--dense 1]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  double megabytes = 100;
  std::uint64_t seed = 1;
  long files = -1;
  long classes = -1;
  bool oneClass = false;
  bool dense = false;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return usage();
    const std::string arg = argv[i];
    const char* value = argv[i + 1];
    if (arg == "--out")
      out = value;
    else if (arg == "--mb")
      megabytes = std::atof(value);
    else if (arg == "--seed")
      seed = std::strtoull(value, nullptr, 10);
    else if (arg == "--files")
      files = std::atol(value);
    else if (arg == "--classes")
      classes = std::atol(value);
    else if (arg == "--one-class")
      oneClass = std::atol(value) != 0;
    else if (arg == "--dense")
      dense = std::atol(value) != 0;
    else
      return usage();
  }
  if (out.empty() || megabytes <= 0) return usage();
  if (classes <= 0) classes = std::max(1L, static_cast<long>(megabytes * 500));
  if (files <= 0) files = std::max(1L, static_cast<long>(megabytes * 25));
  files = std::min(files, classes);

  if (::mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "make_corpus: cannot create %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }

  Random rng(seed);
  if (oneClass) return writeOneClass(rng, out, megabytes, dense);
  std::vector<ClassPlan> plans = planClasses(rng, static_cast<std::size_t>(classes));

  // Classes are spread over the files in a shuffled order, so that bases
  // are found in earlier and later files alike.
  std::vector<int> order(plans.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.below(i)]);

  Writer writer(rng, plans);
  std::uint64_t total = 0;
  std::string text;
  const std::size_t fileCount = static_cast<std::size_t>(files);
  for (std::size_t f = 0; f < fileCount; ++f) {
    std::size_t begin = order.size() * f / fileCount;
    std::size_t end = order.size() * (f + 1) / fileCount;
    std::vector<int> ids(order.begin() + static_cast<long>(begin),
                         order.begin() + static_cast<long>(end));
    char name[32];
    std::snprintf(name, sizeof name, "m%05zu.h", f);
    text.clear();
    writer.file(text, name, ids);
    if (!writeFile(out + "/" + name, text)) {
      std::fprintf(stderr, "make_corpus: cannot write %s/%s\n", out.c_str(), name);
      return 1;
    }
    total += text.size();
  }
  std::printf("%s: %zu files, %zu classes, %llu bytes\n", out.c_str(), fileCount, plans.size(),
              static_cast<unsigned long long>(total));
  return 0;
}
