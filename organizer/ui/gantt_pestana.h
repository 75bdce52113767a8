#pragma once
// "Gantt": one row per dated project on a common time axis — the programmed period outlined
// with the progress, the actual period filled under it, the review as a diamond, month marks,
// today's line and, on request, evenly spaced review cuts. A click on a row opens the project.
#include <QString>
#include <QWidget>

#include "common/services.h"
#include "organizer/gantt.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace cx::organizer {

inline constexpr int ANCHO_ETIQUETAS_GANTT = 210;
inline constexpr int ALTO_FILA_GANTT = 54;
inline constexpr int ANCHO_MIN_GANTT = 680;  // the track keeps at least 440

// The chart itself, drawn with a painter; it scrolls sideways inside its frame.
class GanttLienzo : public QWidget {
    Q_OBJECT
public:
    explicit GanttLienzo(QWidget* parent = nullptr);
    void mostrar(const Lista& lista, Gantt gantt, int intervaloCortes);
    // The project of the row under a point ("" outside the rows) and the tooltip there.
    QString filaEn(QPoint p) const;
    QString tooltipEn(QPoint p) const;
    // A row's rectangle (the row in list order among those drawn).
    QRect rectFila(std::size_t i) const;
    QSize sizeHint() const override;

signals:
    void abrir(const QString& id);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    struct Pista {
        double x, ancho;
    };
    Pista pista() const;
    double x(double posicion) const;
    QRectF rectProgramado(std::size_t i) const;
    QRectF rectReal(std::size_t i) const;
    int filaIndice(QPoint p) const;

    Lista m_lista;
    Gantt m_gantt;
    std::vector<Marca> m_meses, m_cortes;
    int m_hover = -1;
};

class LeyendaGantt;

class GanttPestana : public QWidget {
    Q_OBJECT
public:
    explicit GanttPestana(QWidget* parent = nullptr);
    void mostrar(const Lista& lista, const Clock& clock);
    // The cut interval in days (0: none), as the toolbar's buttons choose it.
    void ponerCortes(int dias);
    int cortes() const { return m_cortes; }
    GanttLienzo* lienzo() const { return m_lienzo; }

signals:
    void abrir(const QString& id);

private:
    void redibujar();

    Lista m_lista;
    const Clock* m_clock = nullptr;
    int m_cortes = 0;
    QLabel* m_vacio;
    QWidget* m_cuerpo;
    std::vector<QPushButton*> m_botones;
    QScrollArea* m_scroll;
    GanttLienzo* m_lienzo;
    LeyendaGantt* m_leyenda;
};

}  // namespace cx::organizer
