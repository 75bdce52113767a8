#pragma once
// A truly custom part of a panel (a chart, a questionnaire): the module names it by a typed
// kind it declares once, and the module's widgets file registers what draws it.
#include <string_view>

namespace cx {

struct WidgetKind {
    std::string_view name;  // unique among the kinds; also the widget's object name
    friend bool operator==(WidgetKind a, WidgetKind b) { return a.name == b.name; }
};

struct WidgetBlock {
    WidgetKind kind;
};

}  // namespace cx
