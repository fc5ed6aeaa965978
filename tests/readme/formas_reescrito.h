// formas.h: as formas da biblioteca, escritas para o kalipto.
#pragma once

/**
Um ponto do plano.
*/
struct Ponto {
public:
  /**
  A abscissa.
  */
  double x;
};

// Desenha todas as formas.
void desenhaTudo();

/**
Uma caixa de qualquer coisa: <CODE>T</CODE> &eacute; o tipo guardado.
*/
template <typename T>
class Caixa {
};

/**
Uma forma que sabe se desenhar.
*/
class FORMAS_API Forma : public Caixa<int> {
  virtual ~Forma();
};
