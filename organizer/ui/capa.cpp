/*
 * Makes the panel cover its parent and follow the parent's size. `mostrarEncima` fits it to the
 * parent and filters the parent's events so each Resize refits it. `cerrar` undoes this once,
 * emits the signal and then schedules deletion.
 */
#include "capa.h"

#include <QEvent>

namespace cx::organizer {

void Capa::mostrarEncima()
{
    if (QWidget* sobre = parentWidget()) {
        setGeometry(sobre->rect());
        sobre->installEventFilter(this);
    }
    show();
    raise();
}

void Capa::cerrar()
{
    if (m_cerrada)
        return;
    m_cerrada = true;
    hide();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    emit cerrado();
    deleteLater();
}

bool Capa::eventFilter(QObject* o, QEvent* e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(o, e);
}

}  // namespace cx::organizer
