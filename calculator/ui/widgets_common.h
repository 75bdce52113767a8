#pragma once
#include <QLabel>
#include <QPushButton>
#include <string>

namespace cx::ui {

// Texts from the catalog, from files or typed by users are always shown as plain text.
inline QLabel* plainLabel(const std::string& text, const char* objectName, QWidget* parent)
{
    auto* l = new QLabel(QString::fromStdString(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromUtf8(objectName));
    return l;
}

inline QPushButton* button(const std::string& text, QWidget* parent, bool primary = false)
{
    auto* b = new QPushButton(QString::fromStdString(text), parent);
    b->setCursor(Qt::PointingHandCursor);
    if (primary)
        b->setProperty("primary", true);
    return b;
}

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace cx::ui
