#pragma once
// "Métricas": the portfolio by outcome (four cards) and by state (a ring and its legend).
#include <QWidget>
#include <vector>

#include "common/services.h"
#include "graficos.h"
#include "organizer/metricas.h"

class QLabel;
class QVBoxLayout;

namespace cx::organizer {

// The ring 180 × 180: centre (90, 90), radius 70, stroke 24, over a muted full ring.
class Anillo : public Dibujo {
public:
    explicit Anillo(QWidget* parent);
    void poner(const Estadisticas& e);
    const std::vector<Arco>& arcos() const { return m_arcos; }

protected:
    void dibujar(QPainter& p, const ui::Theme& t) override;

private:
    Estadisticas m_e;
    std::vector<Arco> m_arcos;
};

class MetricasTab : public QWidget {
public:
    explicit MetricasTab(QWidget* parent = nullptr);
    void mostrar(const Lista& lista, const Clock& clock);
    TarjetaCifra* tarjeta(int i) const { return m_tarjetas[std::size_t(i)]; }
    Anillo* anillo() const { return m_anillo; }
    // The legend's percentage texts, in the states' order ("75%").
    std::vector<QString> porcentajes() const;

private:
    std::vector<TarjetaCifra*> m_tarjetas;
    Anillo* m_anillo;
    QWidget* m_leyenda = nullptr;
    QVBoxLayout* m_cajaLeyenda;
};

}  // namespace cx::organizer
