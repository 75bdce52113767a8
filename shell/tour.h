#pragma once
// The welcome tour: a card 460 wide over the dimmed window, with its symbol, title and text, a
// dot per card and two buttons. Its state (where it is, what waits for it to close) is an
// EstadoTour the shell owns.
#include <QWidget>
#include <vector>

#include "inicio.h"

class QLabel;
class QPushButton;

namespace cx::shell {

class TourOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers `parent` and follows its size.
    TourOverlay(EstadoTour& estado, QWidget* parent);

    // Opens the tour at its first card.
    void abrir();
    // Shows a given card (the dots; the headless tool's pictures of each card).
    void irA(int posicion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void mostrarActual();
    void despues();  // after a button: the next card, or gone once closed

    EstadoTour& m_estado;
    QWidget* m_tarjeta = nullptr;
    QLabel* m_simbolo = nullptr;
    QLabel* m_titulo = nullptr;
    QLabel* m_texto = nullptr;
    std::vector<QPushButton*> m_puntos;
    QPushButton* m_izquierdo = nullptr;
    QPushButton* m_derecho = nullptr;
    int m_altoTexto = 0;
};

}  // namespace cx::shell
