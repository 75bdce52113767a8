#pragma once
// The board: one column per state, 230 wide, side by side; a card per project that opens the
// editor on a click and can be dragged onto another column to change its state.
#include <QFrame>
#include <QPoint>
#include <QString>
#include <vector>

#include "common/services.h"
#include "organizer/presencia.h"
#include "organizer/proyecto.h"

class QHBoxLayout;
class QVBoxLayout;
class QMimeData;

namespace cx::organizer {

inline constexpr int ANCHO_COLUMNA = 230;
// What a dragged card carries: the project's id.
inline constexpr const char* MIME_PROYECTO = "application/x-caudalix-proyecto";

class Tarjeta : public QFrame {
    Q_OBJECT
public:
    Tarjeta(const Proyecto& p, const std::vector<Presencia>& enEl, const Clock& clock, QWidget* parent);
    const QString& id() const { return m_id; }
    const QString& estado() const { return m_estado; }
    // What a drag of this card carries.
    QMimeData* datosArrastre() const;

signals:
    void abrir(const QString& id);
    // A drag of this card begins (true) or ends (false).
    void arrastre(bool enCurso);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_id, m_estado;
    QPoint m_inicio;
    bool m_presionada = false;
};

class Columna : public QFrame {
    Q_OBJECT
public:
    Columna(const char* estado, const char* color, int cantidad, QWidget* parent);
    const QString& estado() const { return m_estado; }
    void agregar(QWidget* w);

signals:
    void soltado(const QString& id, const QString& estado);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void marcar(bool soltando);
    QString m_estado;
    QVBoxLayout* m_tarjetas;
};

class Tablero : public QWidget {
    Q_OBJECT
public:
    explicit Tablero(QWidget* parent = nullptr);
    void mostrar(const Lista& lista, const std::vector<Presencia>& otros, const Clock& clock);
    Columna* columna(const std::string& estado) const;
    Tarjeta* tarjeta(const std::string& id) const;
    // The height of the tallest column at its width (wrapped names measured there).
    int altoNecesario() const;

signals:
    void abrir(const QString& id);
    // A card dropped onto the column of another state.
    void mover(const QString& id, const QString& estado);

private:
    void construir();
    QHBoxLayout* m_fila;
    std::vector<Columna*> m_columnas;
    // While a card is dragged its column stays: a rebuild waits until the drag ends.
    bool m_arrastrando = false, m_pendiente = false;
    Lista m_lista;
    std::vector<Presencia> m_otros;
    const Clock* m_clock = nullptr;
};

}  // namespace cx::organizer
