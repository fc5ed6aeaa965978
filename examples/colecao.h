// colecao.h - agrupamento de objetos desenháveis.
#ifndef EXEMPLOS_COLECAO_H
#define EXEMPLOS_COLECAO_H

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desenho.h"

namespace geo {

/**
Coleção ordenada de objetos desenháveis que é, ela própria, <I>desenhável</I>:
desenhar a coleção desenha cada elemento na ordem de inserção.
A coleção é <B>dona</B> dos elementos e destrói-os junto consigo.
*/
class Colecao : public Desenhavel {
public:
    /**
    Percorre os elementos de uma coleção, do primeiro ao último. Uso típico:
    <CODE>for (auto it = c.inicio(); it.valido(); it.avancar())</CODE>
    */
    class Iterador {
    public:
        /**
        Indica se ainda há um elemento na posição atual.
        */
        bool valido() const { return pos_ < dono_->itens_.size(); }
        /**
        Passa ao elemento seguinte.
        */
        void avancar() { ++pos_; }
        /**
        Elemento na posição atual; só pode ser chamado enquanto <CODE>valido()</CODE> for verdadeiro.
        */
        const Desenhavel& atual() const { return *dono_->itens_[pos_]; }
    private:
        friend class Colecao;
        /**
        Só a própria coleção cria iteradores, através de <CODE>inicio()</CODE>.
        */
        Iterador(const Colecao* dono, std::size_t pos) : dono_(dono), pos_(pos) {}
        const Colecao* dono_;
        std::size_t pos_;
    };
    /**
    Cria uma coleção vazia.
    */
    Colecao() = default;
    /**
    Coleções não são copiáveis, pois possuem os seus elementos.
    */
    Colecao(const Colecao&) = delete;
    Colecao& operator=(const Colecao&) = delete;
    /**
    Acrescenta um elemento ao fim e avisa as derivadas por meio de <CODE>aoAdicionar</CODE>.
    */
    void adicionar(std::unique_ptr<Desenhavel> item) { itens_.push_back(std::move(item)); aoAdicionar(*itens_.back()); }
    /**
    Número de elementos guardados.
    */
    std::size_t tamanho() const { return itens_.size(); }
    /**
    Iterador posicionado no primeiro elemento.
    */
    Iterador inicio() const { return Iterador(this, 0); }
    /**
    Desenha todos os elementos, do primeiro ao último; os últimos ficam por cima.
    */
    void desenhar(Tela& tela) const override { for (const auto& item : itens_) item->desenhar(tela); }
    /**
    Devolve sempre <CODE>"colecao"</CODE>.
    */
    std::string nome() const override { return "colecao"; }
protected:
    /**
    Gancho chamado depois de cada inserção; por omissão não faz nada.
    */
    virtual void aoAdicionar(const Desenhavel& item) { (void)item; }
private:
    /**
    Elementos, na ordem em que foram inseridos.
    */
    std::vector<std::unique_ptr<Desenhavel>> itens_;
};

} // namespace geo

#endif // EXEMPLOS_COLECAO_H
