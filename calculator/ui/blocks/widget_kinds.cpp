/*
 * Keeps one map from kind name to factory, where registering a name again replaces its factory.
 * Each lookup first calls registerWidgetAreas and then searches the map.
 */
#include "widget_kinds.h"

#include <map>
#include <string>

namespace cx::ui {

namespace {
std::map<std::string, WidgetFactory, std::less<>>& kinds()
{
    static std::map<std::string, WidgetFactory, std::less<>> k;
    return k;
}
}  // namespace

void registerWidgetKind(WidgetKind kind, WidgetFactory factory)
{
    kinds()[std::string(kind.name)] = std::move(factory);
}

QWidget* makeWidgetOfKind(Calculadora& calc, WidgetKind kind, QWidget* parent)
{
    registerWidgetAreas();
    auto it = kinds().find(kind.name);
    if (it == kinds().end())
        return nullptr;
    QWidget* w = it->second(calc, parent);
    // A name the factory gave its widget is kept; only an unnamed widget takes the kind's name.
    if (w && w->objectName().isEmpty())
        w->setObjectName(QString::fromUtf8(kind.name.data(), static_cast<int>(kind.name.size())));
    return w;
}

}  // namespace cx::ui
