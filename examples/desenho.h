// desenho.h - interface de desenho e a tela onde as figuras são traçadas.
#ifndef EXEMPLOS_DESENHO_H
#define EXEMPLOS_DESENHO_H

#include <cstddef>
#include <string>
#include <vector>

namespace geo {

class Tela;

/**
Interface para tudo o que sabe se <B>desenhar</B> numa <I>Tela</I>.
Não guarda estado: cada classe derivada decide como traçar a si mesma.
*/
class Desenhavel {
public:
    /**
    Destrutor virtual, para que a destruição através de um ponteiro da base seja segura.
    */
    virtual ~Desenhavel() = default;
    /**
    Traça o objeto na tela indicada.
    */
    virtual void desenhar(Tela& tela) const = 0;
    /**
    Nome usado em legendas e mensagens, por exemplo <CODE>"circulo"</CODE>.
    */
    virtual std::string nome() const = 0;
};

/**
Superfície retangular de pixels onde os objetos <I>desenháveis</I> são traçados.
A origem fica no canto superior esquerdo; o eixo y cresce para baixo.
*/
class Tela {
    /**
    Largura da tela, em pixels (privada: vem antes de qualquer rótulo de acesso).
    */
    int largura_;
    /**
    Altura da tela, em pixels.
    */
    int altura_;
    std::vector<unsigned> pixels_; // uma cor 0xRRGGBB por pixel, linha a linha
public:
    /**
    Ferramenta de traço: junta uma cor e uma espessura de linha.
    */
    class Pincel {
    public:
        /**
        Cor no modelo RGB, com um componente de 0 a 255 para cada canal.
        */
        class Cor {
        public:
            /**
            Intensidade do vermelho.
            */
            unsigned char vermelho = 0;
            /**
            Intensidade do verde.
            */
            unsigned char verde = 0;
            /**
            Intensidade do azul.
            */
            unsigned char azul = 0;
            /**
            Devolve a cor empacotada num só inteiro, no formato <CODE>0xRRGGBB</CODE>.
            */
            unsigned valor() const { return (unsigned(vermelho) << 16) | (unsigned(verde) << 8) | unsigned(azul); }
        };
        /**
        Cria um pincel com a cor e a espessura (em pixels) dadas.
        */
        Pincel(Cor cor, int espessura) : cor_(cor), espessura_(espessura) {}
        /**
        Cor com que o pincel pinta.
        */
        Cor cor() const { return cor_; }
        /**
        Espessura do traço, em pixels.
        */
        int espessura() const { return espessura_; }
    private:
        /**
        Cor atual do pincel.
        */
        Cor cor_;
        int espessura_;
    };
    /**
    Cria uma tela com as dimensões dadas, toda pintada de branco.
    */
    Tela(int largura, int altura) : largura_(largura), altura_(altura), pixels_(static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura), 0xFFFFFFu) {}
    /**
    Largura da tela, em pixels.
    */
    int largura() const { return largura_; }
    /**
    Altura da tela, em pixels.
    */
    int altura() const { return altura_; }
    /**
    Pinta o ponto (x, y) com o pincel; pontos fora da tela são ignorados em silêncio.
    */
    void pintar(int x, int y, const Pincel& pincel);
    /**
    Atalho que equivale a <CODE>objeto.desenhar(tela)</CODE>.
    */
    void desenhar(const Desenhavel& objeto) { objeto.desenhar(*this); }
};

} // namespace geo

#endif // EXEMPLOS_DESENHO_H
