#pragma once
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <string>

#include "symbols.h"

namespace cx::ui {

// Texts from the catalog, from files or typed by users are always shown as plain text; colour
// symbols that open one are drawn from their cached picture.
inline QLabel* plainLabel(const std::string& text, const char* objectName, QWidget* parent)
{
    auto* l = new SymbolLabel(QString::fromStdString(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromUtf8(objectName));
    return l;
}

inline QPushButton* button(const std::string& text, QWidget* parent, bool primary = false)
{
    auto* b = new SymbolButton(QString::fromStdString(text), parent);
    b->setCursor(Qt::PointingHandCursor);
    if (primary)
        b->setProperty("primary", true);
    return b;
}

// Applies the style sheet again to a widget and its children after a property it is styled by
// changed (a compliance level, a selection).
inline void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    for (QWidget* c : w->findChildren<QWidget*>()) {
        c->style()->unpolish(c);
        c->style()->polish(c);
    }
}

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace cx::ui
