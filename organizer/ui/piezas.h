#pragma once
// Small pieces the organizer's widgets share: the style sheet of its object names, the round
// avatars of colleagues and responsible people, and the coloured dot of a state.
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "common/ui/theme.h"
#include "organizer/presencia.h"

namespace cx::organizer {

// The rules of the organizer's object names ("org…"), appended to the window's sheet.
QString hojaOrganizador(const ui::Theme& t);

// A filled circle with a letter (or two) in white.
class Avatar : public QWidget {
public:
    Avatar(const QString& letras, const QString& color, int diametro, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_d, m_d}; }
    void setLetras(const QString& letras)
    {
        m_letras = letras;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_letras, m_color;
    int m_d;
};

// A dot in a colour, as the columns and strips mark a state.
class Punto : public QWidget {
public:
    Punto(const QString& color, int diametro, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_d, m_d}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_color;
    int m_d;
};

// Up to `maximo` avatars of colleagues, overlapping a little, with their names in the tooltip.
QWidget* filaAvatares(const std::vector<Presencia>& ps, int maximo, int diametro, QWidget* parent);

}  // namespace cx::organizer
