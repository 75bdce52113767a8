#pragma once
// What the organizer's summary tabs share: the theme a drawing reads (`temaDe`), a figure card, and a
// fixed-size drawing scaled to the width it is given.
#include <QFrame>
#include <QString>
#include <QWidget>

#include "common/ui/theme.h"
#include "tema_pintado.h"

class QLabel;

namespace cx::organizer {

// A colour given for the light theme, lifted so that it reads on a dark surface.
QColor colorLegible(const QColor& c, const ui::Theme& t);

// A card with a big figure in a colour and its label under it.
class TarjetaCifra : public QFrame {
public:
    TarjetaCifra(const QString& etiqueta, const QString& color, QWidget* parent);
    void poner(const QString& cifra, const QString& color = {});
    void ponerEtiqueta(const QString& etiqueta);
    QString cifra() const;
    QString etiqueta() const;

protected:
    void changeEvent(QEvent* e) override;

private:
    void pintar();
    QLabel* m_cifra;
    QLabel* m_etiqueta;
    QString m_color;
};

// A drawing of a fixed logical size (the chart's coordinates) that fills the width it is given
// up to that size and keeps its proportions.
class Dibujo : public QWidget {
public:
    Dibujo(int ancho, int alto, QWidget* parent);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return {m_ancho, m_alto}; }
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    virtual void dibujar(QPainter& p, const ui::Theme& t) = 0;
    int m_ancho, m_alto;
};

}  // namespace cx::organizer
