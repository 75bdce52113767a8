/*
 * Implements the field store: a map from id to Field, plus listeners that are told the id of each
 * field that changes. Every setter looks the id up and returns without notifying when the field is
 * missing or the value is unchanged; otherwise it writes the value and calls the listeners.
 * Readers use the same lookup and fall back to an empty text, no level or not visible for ids
 * never declared. The optional process-wide hook reports those misses. Numeric readers parse the
 * first number of the displayed text.
 */
#include "field_store.h"

#include <cctype>
#include <cstdlib>

namespace cx {

const char* levelName(Level level)
{
    switch (level) {
    case Level::Green: return "green";
    case Level::Amber: return "amber";
    case Level::Red: return "red";
    case Level::None: break;
    }
    return "";
}

namespace {
// One hook for every store in the process, not one per instance; setUnknownFieldHook replaces it.
FieldStore::UnknownFieldHook unknownHook = nullptr;
}

void FieldStore::setUnknownFieldHook(UnknownFieldHook hook)
{
    unknownHook = hook;
}

// Reports a missing id through the hook but still returns end(), so every caller must check for
// it.
std::map<std::string, Field>::iterator FieldStore::lookup(const char* operation, const std::string& id)
{
    auto it = m_fields.find(id);
    if (it == m_fields.end() && unknownHook)
        unknownHook(operation, id);
    return it;
}

std::map<std::string, Field>::const_iterator FieldStore::lookup(const char* operation, const std::string& id) const
{
    auto it = m_fields.find(id);
    if (it == m_fields.end() && unknownHook)
        unknownHook(operation, id);
    return it;
}

// Needs no lookup and notifies no one: declaring an id again overwrites its initial and text but
// keeps its level, visibility and tooltip.
void FieldStore::declare(const std::string& id, const std::string& initial)
{
    Field& f = m_fields[id];
    f.initial = initial;
    f.text = initial;
}

void FieldStore::setText(const std::string& id, const std::string& text)
{
    auto it = lookup("setText", id);
    // An equal value returns early, so a write that changes nothing wakes no listener.
    if (it == m_fields.end() || it->second.text == text)
        return;
    it->second.text = text;
    changed(id);
}

void FieldStore::setLevel(const std::string& id, Level level)
{
    auto it = lookup("setLevel", id);
    if (it == m_fields.end() || it->second.level == level)
        return;
    it->second.level = level;
    changed(id);
}

void FieldStore::setVisible(const std::string& id, bool visible)
{
    auto it = lookup("setVisible", id);
    if (it == m_fields.end() || it->second.visible == visible)
        return;
    it->second.visible = visible;
    changed(id);
}

void FieldStore::setTooltip(const std::string& id, const std::string& tooltip)
{
    auto it = lookup("setTooltip", id);
    if (it == m_fields.end() || it->second.tooltip == tooltip)
        return;
    it->second.tooltip = tooltip;
    changed(id);
}

// Unlike the setters, this notifies even when the text and level already were the initial ones;
// visibility and tooltip are left as they are.
void FieldStore::reset(const std::string& id)
{
    auto it = lookup("reset", id);
    if (it == m_fields.end())
        return;
    it->second.text = it->second.initial;
    it->second.level = Level::None;
    changed(id);
}

// A shared empty string, so the reference the readers return for an unknown id outlives the call.
static const std::string kEmpty;

const std::string& FieldStore::text(const std::string& id) const
{
    auto it = lookup("text", id);
    return it == m_fields.end() ? kEmpty : it->second.text;
}

const std::string& FieldStore::initial(const std::string& id) const
{
    auto it = lookup("initial", id);
    return it == m_fields.end() ? kEmpty : it->second.initial;
}

Level FieldStore::level(const std::string& id) const
{
    auto it = lookup("level", id);
    return it == m_fields.end() ? Level::None : it->second.level;
}

bool FieldStore::visible(const std::string& id) const
{
    auto it = lookup("visible", id);
    return it != m_fields.end() && it->second.visible;
}

const std::string& FieldStore::tooltip(const std::string& id) const
{
    auto it = lookup("tooltip", id);
    return it == m_fields.end() ? kEmpty : it->second.tooltip;
}

// Searches m_fields directly, so a missing id gives nullptr without calling the hook.
const Field* FieldStore::find(const std::string& id) const
{
    auto it = m_fields.find(id);
    return it == m_fields.end() ? nullptr : &it->second;
}

std::optional<double> FieldStore::numOpt(const std::string& id) const
{
    return parseFirstNumber(text(id));
}

double FieldStore::num(const std::string& id) const
{
    return numOpt(id).value_or(0.0);
}

// text() runs before has(), so an unknown id still reaches the hook before the answer is false.
bool FieldStore::computed(const std::string& id) const
{
    const std::string& t = text(id);
    return has(id) && t != NOT_COMPUTED && !t.empty();
}

// Falls back to the initial text, then to 0: an empty input whose initial is "3" reads 3.
double FieldStore::inputNum(const std::string& id) const
{
    if (auto v = numOpt(id))
        return *v;
    return parseFirstNumber(initial(id)).value_or(0.0);
}

int FieldStore::subscribe(Listener listener)
{
    const int token = m_nextToken++;
    m_listeners.emplace(token, std::move(listener));
    return token;
}

void FieldStore::unsubscribe(int token)
{
    m_listeners.erase(token);
}

void FieldStore::changed(const std::string& id)
{
    // Listeners may unsubscribe while being called: iterate over a copy of the tokens.
    std::vector<int> tokens;
    tokens.reserve(m_listeners.size());
    for (const auto& [token, _] : m_listeners)
        tokens.push_back(token);
    // Each token is looked up again, so one removed by an earlier listener is skipped; listeners
    // added during the loop are not called this time.
    for (int token : tokens) {
        auto it = m_listeners.find(token);
        if (it != m_listeners.end())
            it->second(id);
    }
}

}  // namespace cx
