#pragma once
// Text from the user, a file or the platform written into a document: every renderer escapes it,
// never the caller, so "Lagos & Cía." and "<b>" print as typed.
#include <string>
#include <string_view>

namespace cx::report {

inline std::string escaparHtml(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Escaped, with each line break of the text (a column title of two lines) as a break in the document.
inline std::string escaparConSaltos(std::string_view s)
{
    std::string out;
    for (;;) {
        const std::size_t nl = s.find('\n');
        out += escaparHtml(s.substr(0, nl));
        if (nl == std::string_view::npos)
            return out;
        out += "<br>";
        s.remove_prefix(nl + 1);
    }
}

}  // namespace cx::report
