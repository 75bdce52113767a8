#pragma once
// What the organizer's panels over the window (the project editor, the report's preview, the
// company dialog) share: they cover the widget they are put on and follow its size, and they
// close once — hidden, told through `cerrado`, then deleted.
#include <QWidget>

namespace cx::organizer {

class Capa : public QWidget {
    Q_OBJECT
public:
    explicit Capa(QWidget* sobre) : QWidget(sobre) {}
    bool cerrada() const { return m_cerrada; }

signals:
    void cerrado();

protected:
    // Once built: over the whole of the widget it was put on, in front.
    void mostrarEncima();
    void cerrar();
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_cerrada = false;
};

}  // namespace cx::organizer
