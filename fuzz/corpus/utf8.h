// pecas_utf8.h - peças de um jogo, salvo em UTF-8 como a maioria dos cabeçalhos de hoje.
#include <map>
#include <string>
#include <vector>

#include "pecas_iso.h"

/**
Uma coleção de peças: ação, ênfase e preço em €.
*/
class Coleção : public Peça {
public:
    /**
    Acrescenta uma <I>peça</I> à coleção.
    */
    void acrescenta(const Peça& peça);
    /**
    As peças, agrupadas por nome.
    */
    std::map<std::string, std::vector<Peça*>> porNome() const;
    /**
    O preço total, em € ou na moeda pedida.
    */
    double preço(const char* moeda = "€") const;
    /**
    Um texto que traz a referência escrita à mão, como está.
    */
    static constexpr const char* rótulo = "&#8364; &amp; <b>";
protected:
    /**
    Quantas peças há.
    */
    int contagem_ = 0;
private:
    /**
    Um nó da lista de peças.
    */
    class Nó {
    public:
        /**
        O nó seguinte, ou nulo.
        */
        Nó* próximo = nullptr;
    };
    /**
    Soma duas medidas & devolve o total.
    */
    template <typename T> T soma(T a, T b) const { return a + b; }
};
