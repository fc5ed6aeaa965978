// formas.h: as formas da biblioteca.
#pragma once

/**
 * Um ponto do plano.
 */
struct Ponto {
  /**
   * A abscissa.
   */
  double x;
};

/// Desenha todas as formas.
void desenhaTudo();

/**
 * Uma caixa de qualquer coisa.
 * @param T o tipo guardado
 */
template <typename T>
class Caixa {
};

/**
 * Uma forma que sabe se desenhar.
 */
class FORMAS_API Forma : public Caixa<int> {
  virtual ~Forma();
};  // class Forma
