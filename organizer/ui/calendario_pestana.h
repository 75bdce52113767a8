#pragma once
// "Calendario": the month grid (Monday first) with each project's delivery and review on its
// day, and beside it the deliveries of the next 14 days. A click on a free spot of a day asks
// for a new project due that day; a click on an event or a listed delivery opens that project.
#include <QFrame>
#include <QString>
#include <vector>

#include "common/services.h"
#include "organizer/calendario.h"

class QBoxLayout;
class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace cx::organizer {

inline constexpr int ANCHO_PANEL_PROXIMAS = 280;
// Seven days of at least 80 and the panel beside them; narrower, the panel goes under the month.
inline constexpr int ANCHO_MIN_LADO_A_LADO = 7 * 80 + 16 + ANCHO_PANEL_PROXIMAS;

// One event of a day: a tinted pill with its icon and the project's name.
class EventoDia : public QWidget {
    Q_OBJECT
public:
    EventoDia(TipoEvento tipo, const QString& id, const QString& nombre, QWidget* parent);
    TipoEvento tipo() const { return m_tipo; }
    const QString& id() const { return m_id; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void abrir(const QString& id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TipoEvento m_tipo;
    QString m_id, m_nombre;
};

// A day of the grid; a click outside its events asks for a new project due that day.
class CeldaDia : public QWidget {
    Q_OBJECT
public:
    CeldaDia(const Celda& c, bool hoy, QWidget* parent);
    const QString& fecha() const { return m_fecha; }
    std::vector<EventoDia*> eventos() const;

signals:
    void nuevo(const QString& fecha);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_fecha;
    int m_dia;
    bool m_hoy;
};

class CalendarioPestana : public QWidget {
    Q_OBJECT
public:
    explicit CalendarioPestana(QWidget* parent = nullptr);
    // The list and the clock; the first call shows the current month.
    void mostrar(const Lista& lista, const Clock& clock);
    Mes mes() const { return m_mes; }
    void irA(Mes m);
    CeldaDia* celda(const std::string& fecha) const;
    // The rows of the side panel, nearest first (their ids).
    std::vector<QString> proximas() const;

signals:
    void abrir(const QString& id);
    void nuevo(const QString& fechaEntrega);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rehacerMes();
    void rehacerProximas();

    Lista m_lista;
    const Clock* m_clock = nullptr;
    Mes m_mes;
    bool m_mesPuesto = false;
    QBoxLayout* m_fila;
    QFrame* m_panel;
    QLabel* m_titulo;
    QWidget* m_rejilla = nullptr;
    QVBoxLayout* m_cajaRejilla;
    QWidget* m_filas = nullptr;
    QVBoxLayout* m_cajaFilas;
};

}  // namespace cx::organizer
