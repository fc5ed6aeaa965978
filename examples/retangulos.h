// retangulos.h - a família dos retângulos: Retangulo, Quadrado e Ladrilho.
#ifndef EXEMPLOS_RETANGULOS_H
#define EXEMPLOS_RETANGULOS_H

#include <string>

#include "desenho.h"
#include "formas.h"

namespace geo {

/**
Retângulo com lados paralelos aos eixos.
O ponto de referência herdado de <I>Forma</I> é o canto superior esquerdo.
*/
class Retangulo : public Forma {
public:
    /**
    Cria o retângulo; lança <CODE>ErroGeometria</CODE> se algum lado não for positivo.
    */
    Retangulo(double x, double y, double largura, double altura) : Forma(x, y), largura_(exigirPositivo(largura)), altura_(exigirPositivo(altura)) {}
    /**
    Área: largura vezes altura.
    */
    double area() const override { return largura_ * altura_; }
    /**
    Perímetro: o dobro da soma dos lados.
    */
    double perimetro() const override { return 2 * (largura_ + altura_); }
    /**
    Medida horizontal.
    */
    double largura() const { return largura_; }
    /**
    Medida vertical.
    */
    double altura() const { return altura_; }
protected:
    /**
    Troca as duas medidas de uma vez; as derivadas usam isto para manter as suas regras.
    */
    void redimensionar(double largura, double altura) { largura_ = exigirPositivo(largura); altura_ = exigirPositivo(altura); }
private:
    /**
    Medida horizontal, sempre positiva.
    */
    double largura_;
    /**
    Medida vertical, sempre positiva.
    */
    double altura_;
};

/**
Quadrado: um retângulo cujos lados são sempre iguais.
*/
class Quadrado : public Retangulo {
public:
    /**
    Cria o quadrado com canto superior esquerdo em (x, y).
    */
    Quadrado(double x, double y, double lado) : Retangulo(x, y, lado, lado) {}
    /**
    Medida de qualquer um dos lados.
    */
    double lado() const { return largura(); }
    /**
    Muda os quatro lados de uma só vez, preservando a forma quadrada.
    */
    void mudarLado(double lado) { redimensionar(lado, lado); }
};

/**
Ladrilho: um <I>Quadrado</I> que também é <I>Desenhavel</I>,
preenchido por inteiro com o pincel escolhido.
*/
class Ladrilho : public Quadrado, public Desenhavel {
public:
    /**
    Cria o ladrilho com o pincel que vai preenchê-lo.
    */
    Ladrilho(double x, double y, double lado, Tela::Pincel pincel) : Quadrado(x, y, lado), pincel_(pincel) {}
    /**
    Pinta todos os pixels cobertos pelo ladrilho.
    */
    void desenhar(Tela& tela) const override;
    /**
    Devolve sempre <CODE>"ladrilho"</CODE>.
    */
    std::string nome() const override { return "ladrilho"; }
private:
    /**
    Pincel usado no preenchimento.
    */
    Tela::Pincel pincel_;
};

} // namespace geo

#endif // EXEMPLOS_RETANGULOS_H
