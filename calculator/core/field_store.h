#pragma once
// The field store: every input and result of the calculator by its fixed field id.
// Modules talk to each other only through it: a result is a display text ("—" when not
// computed) and readers parse the first number of that text, so they see the decimals shown.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/number.h"

namespace cx {

inline constexpr const char* NOT_COMPUTED = "—";

enum class Level { None, Green, Amber, Red };

const char* levelName(Level level);  // "green", "amber", "red" or "" for none

struct Field {
    std::string text;
    std::string initial;
    Level level = Level::None;
    bool visible = true;
    std::string tooltip;  // the rule a compliance level was checked against
};

class FieldStore {
public:
    using Listener = std::function<void(const std::string& id)>;

    // Declares a field with its initial text (inputs) or "—" (results).
    void declare(const std::string& id, const std::string& initial);
    bool has(const std::string& id) const { return m_fields.count(id) != 0; }

    // Called with the operation and the id whenever a field that was never declared is read or
    // written (`has` and `find` ask, so they never call it). None by default: the store then
    // skips the update and reads empty. The tests set one, so a mistyped id fails.
    using UnknownFieldHook = void (*)(const char* operation, const std::string& id);
    static void setUnknownFieldHook(UnknownFieldHook hook);

    // Every update of a field that does not exist is skipped.
    void setText(const std::string& id, const std::string& text);
    void setLevel(const std::string& id, Level level);
    void setVisible(const std::string& id, bool visible);
    void setTooltip(const std::string& id, const std::string& tooltip);
    void reset(const std::string& id);  // back to the initial text, no level

    const std::string& text(const std::string& id) const;
    const std::string& initial(const std::string& id) const;
    Level level(const std::string& id) const;
    bool visible(const std::string& id) const;
    const std::string& tooltip(const std::string& id) const;
    const Field* find(const std::string& id) const;

    // First number of the text; 0 when there is none.
    double num(const std::string& id) const;
    std::optional<double> numOpt(const std::string& id) const;
    // A result shows "—" until its module has computed it.
    bool computed(const std::string& id) const;
    // Number typed into an input; an empty or unreadable field takes its initial value.
    double inputNum(const std::string& id) const;

    const std::map<std::string, Field>& all() const { return m_fields; }

    int subscribe(Listener listener);
    void unsubscribe(int token);

private:
    void changed(const std::string& id);
    std::map<std::string, Field>::iterator lookup(const char* operation, const std::string& id);
    std::map<std::string, Field>::const_iterator lookup(const char* operation, const std::string& id) const;
    std::map<std::string, Field> m_fields;
    std::map<int, Listener> m_listeners;
    int m_nextToken = 1;
};

}  // namespace cx
