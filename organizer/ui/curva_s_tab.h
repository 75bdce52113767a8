#pragma once
// "Curva S": programmed against actual cumulative progress of every dated project, today's
// standing in three cards, and the chart (760 × 320 in its own coordinates).
#include <QWidget>
#include <optional>

#include "common/services.h"
#include "graficos.h"
#include "organizer/curva_s.h"

class QLabel;

namespace cx::organizer {

class GraficoCurvaS : public Dibujo {
public:
    explicit GraficoCurvaS(QWidget* parent);
    void poner(const CurvaS& c, std::vector<MarcaMes> meses);

protected:
    void dibujar(QPainter& p, const ui::Theme& t) override;

private:
    CurvaS m_curva;
    std::vector<MarcaMes> m_meses;
};

class CurvaSTab : public QWidget {
public:
    explicit CurvaSTab(QWidget* parent = nullptr);
    void mostrar(const Lista& lista, const Clock& clock);
    TarjetaCifra* programado() const { return m_programado; }
    TarjetaCifra* real() const { return m_real; }
    TarjetaCifra* desviacion() const { return m_desviacion; }
    bool hayCurva() const { return m_hay; }

private:
    QLabel* m_vacio;
    QWidget* m_contenido;
    TarjetaCifra *m_programado, *m_real, *m_desviacion;
    GraficoCurvaS* m_grafico;
    bool m_hay = false;
};

}  // namespace cx::organizer
