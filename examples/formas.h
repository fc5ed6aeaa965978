// formas.h - a raiz Forma das figuras geométricas, o Circulo e o erro de medida.
#ifndef EXEMPLOS_FORMAS_H
#define EXEMPLOS_FORMAS_H

#include <stdexcept>
#include <string>

#include "desenho.h"

namespace geo {

inline constexpr double pi = 3.14159265358979323846;

/**
Erro lançado quando uma figura receberia uma medida inválida, como um raio negativo.
A base <CODE>std::invalid_argument</CODE> vem da biblioteca padrão.
*/
class ErroGeometria : public std::invalid_argument {
public:
    /**
    Cria o erro com uma descrição do problema.
    */
    explicit ErroGeometria(const std::string& motivo) : std::invalid_argument(motivo) {}
};

/**
Forma geométrica plana <B>abstrata</B>, raiz da hierarquia de figuras.
Toda forma tem um ponto de referência; a área e o perímetro ficam a cargo das derivadas.
*/
class Forma {
public:
    /**
    Destrutor virtual: formas costumam ser usadas através de ponteiros para a base.
    */
    virtual ~Forma() = default;
    /**
    Área da forma, em unidades quadradas.
    */
    virtual double area() const = 0;
    /**
    Perímetro da forma, na mesma unidade das coordenadas.
    */
    virtual double perimetro() const = 0;
    /**
    Desloca a forma <I>dx</I> unidades na horizontal e <I>dy</I> na vertical.
    */
    void mover(double dx, double dy) { x_ += dx; y_ += dy; }
    /**
    Abscissa do ponto de referência.
    */
    double x() const { return x_; }
    /**
    Ordenada do ponto de referência.
    */
    double y() const { return y_; }
protected:
    /**
    Construtor reservado às derivadas: uma <I>Forma</I> sozinha não existe.
    */
    Forma(double x, double y) : x_(x), y_(y), id_(++contador_) {}
    /**
    Devolve a medida se ela for positiva; caso contrário lança <CODE>ErroGeometria</CODE>.
    */
    static double exigirPositivo(double medida) { if (!(medida > 0)) throw ErroGeometria("a medida deve ser positiva"); return medida; }
private:
    /**
    Coordenada x do ponto de referência.
    */
    double x_;
    /**
    Coordenada y do ponto de referência.
    */
    double y_;
    /**
    Número de série único desta forma, atribuído na construção.
    */
    long id_;
    /**
    Quantas formas já foram criadas; é daqui que sai o próximo <CODE>id_</CODE>.
    */
    static inline long contador_ = 0;
};

/**
Círculo: é ao mesmo tempo uma <I>Forma</I> e um objeto <I>Desenhavel</I>.
O ponto de referência é o centro.
*/
class Circulo : public Forma, public Desenhavel {
public:
    /**
    Cria o círculo de centro (cx, cy); o raio tem de ser positivo.
    */
    Circulo(double cx, double cy, double raio) : Forma(cx, cy), raio_(exigirPositivo(raio)) {}
    /**
    Distância do centro à borda.
    */
    double raio() const { return raio_; }
    /**
    Área: <B>&pi;</B> vezes o quadrado do raio.
    */
    double area() const override { return pi * raio_ * raio_; }
    /**
    Comprimento da circunferência.
    */
    double perimetro() const override { return 2 * pi * raio_; }
    /**
    Traça a circunferência com um pincel preto de um pixel.
    */
    void desenhar(Tela& tela) const override;
    /**
    Devolve sempre <CODE>"circulo"</CODE>.
    */
    std::string nome() const override { return "circulo"; }
private:
    double raio_;
};

} // namespace geo

#endif // EXEMPLOS_FORMAS_H
