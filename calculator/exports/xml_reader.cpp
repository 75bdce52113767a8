/*
 * Parses a markup document held in memory into a tree of nodes. Element nodes have a name,
 * attributes and children; text and CDATA become child nodes with an empty name. The parser walks
 * the string once with a cursor. Comments, processing instructions and the document type are
 * skipped. Entities and numeric character references are decoded as UTF-8. Errors carry the cursor
 * position, and only the first error raised inside an element is kept.
 */
#include "xml_reader.h"

#include <cstdint>

namespace cx::xml {

// Linear search in document order; the first attribute with that key wins. The pointer stays valid
// only while the node is unchanged.
const std::string* Node::attribute(std::string_view key) const
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return &v;
    return nullptr;
}

std::string Node::textContent() const
{
    // An empty name marks a text node. An element joins the text of all its descendants in order;
    // skipped comments and instructions add nothing.
    if (name.empty())
        return text;
    std::string out;
    for (const Node& c : children)
        out += c.textContent();
    return out;
}

namespace {

void appendUtf8(std::string& out, std::uint32_t cp)
{
    // The code point is split into 1 to 4 bytes by range. Example: 0xE9 gives 0xC0|3 = 0xC3, then
    // 0x80|0x29 = 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view s) : m_s(s) {}

    // After any leading prolog there must be exactly one root element, and after it only more
    // prolog-like material.
    Result<Node> document()
    {
        skipMisc();
        if (!at("<"))
            return fail("no hay elemento raíz");
        Node root;
        if (!element(root))
            return Result<Node>::failure(m_error);
        skipMisc();
        if (m_pos < m_s.size())
            return fail("contenido después del elemento raíz");
        return Result<Node>::success(std::move(root));
    }

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
    std::string m_error;
    int m_depth = 0;

    // Used at the top level, where the message is returned directly. `error` instead records it in
    // m_error and returns false up the recursion.
    Result<Node> fail(const std::string& why)
    {
        return Result<Node>::failure(why + " (posición " + std::to_string(m_pos) + ")");
    }
    bool error(const std::string& why)
    {
        // Keeps the first message, so the outer elements that unwind after a failure do not
        // overwrite the precise cause.
        if (m_error.empty())
            m_error = why + " (posición " + std::to_string(m_pos) + ")";
        return false;
    }
    bool at(std::string_view t) const { return m_s.substr(m_pos, t.size()) == t; }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace()
    {
        while (m_pos < m_s.size() && space(m_s[m_pos]))
            ++m_pos;
    }
    bool skipPast(std::string_view end)
    {
        // Moves the cursor past the first `end` at or after it. On a miss the cursor does not move
        // and false is returned.
        const std::size_t at = m_s.find(end, m_pos);
        if (at == std::string_view::npos)
            return false;
        m_pos = at + end.size();
        return true;
    }
    // Spaces, comments, processing instructions and the document type between elements.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (at("<?")) {
                // An unterminated construct consumes the rest of the input.
                if (!skipPast("?>"))
                    m_pos = m_s.size();
            } else if (at("<!--")) {
                if (!skipPast("-->"))
                    m_pos = m_s.size();
            } else if (at("<!DOCTYPE")) {
                // An internal subset in brackets may hold '>' of its own.
                const std::size_t bracket = m_s.find('[', m_pos);
                const std::size_t close = m_s.find('>', m_pos);
                // Only a '[' that comes before the first '>' opens an internal subset. The cursor
                // then jumps past "]" and the '>' after it, so a '>' inside the brackets does not
                // end the declaration early.
                if (bracket != std::string_view::npos && bracket < close) {
                    m_pos = bracket;
                    if (!skipPast("]") || !skipPast(">"))
                        m_pos = m_s.size();
                } else if (!skipPast(">")) {
                    m_pos = m_s.size();
                }
            } else {
                return;
            }
        }
    }
    std::string name()
    {
        const std::size_t start = m_pos;
        // Characters are not validated. The name ends at whitespace, '>', '/', '=', '<' or the end
        // of input, and it may come back empty.
        while (m_pos < m_s.size() && !space(m_s[m_pos]) && m_s[m_pos] != '>' && m_s[m_pos] != '/' && m_s[m_pos] != '='
            && m_s[m_pos] != '<')
            ++m_pos;
        return std::string(m_s.substr(start, m_pos - start));
    }
    // Characters up to `stop`, with entities and character references decoded.
    bool decoded(std::string_view raw, std::string& out)
    {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            // The entity runs to the next ';'. Example: "&#x41;" has hex digits "41", so cp = 4*16
            // + 1 = 65, which is appended as one byte.
            const std::size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos)
                return error("entidad sin terminar");
            const std::string_view ent = raw.substr(i + 1, semi - i - 1);
            if (ent == "amp")
                out += '&';
            else if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                const bool hex = ent[1] == 'x' || ent[1] == 'X';
                const std::string_view digits = ent.substr(hex ? 2 : 1);
                // At most 8 digits, so the value fits in 32 bits before the range check below.
                if (digits.empty() || digits.size() > 8)
                    return error("referencia de carácter no válida");
                std::uint32_t cp = 0;
                for (char c : digits) {
                    int d = -1;
                    if (c >= '0' && c <= '9')
                        d = c - '0';
                    else if (hex && c >= 'a' && c <= 'f')
                        d = c - 'a' + 10;
                    else if (hex && c >= 'A' && c <= 'F')
                        d = c - 'A' + 10;
                    if (d < 0)
                        return error("referencia de carácter no válida");
                    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
                }
                // Zero, values above the Unicode range and surrogates are rejected.
                if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    return error("referencia de carácter no válida");
                appendUtf8(out, cp);
            } else {
                return error("entidad desconocida");
            }
            // Resumes after the ';'; the loop's ++i steps to the next character.
            i = semi;
        }
        return true;
    }
    bool element(Node& node)
    {
        // Nesting is bounded, so a hostile document cannot exhaust the stack.
        if (++m_depth > 256)
            return error("anidamiento demasiado profundo");
        // The caller has checked that the cursor is on '<'.
        ++m_pos;  // '<'
        node.name = name();
        if (node.name.empty())
            return error("elemento sin nombre");
        for (;;) {
            skipSpace();
            if (m_pos >= m_s.size())
                return error("elemento sin cerrar");
            // A self-closing tag ends the element with no children.
            if (at("/>")) {
                m_pos += 2;
                --m_depth;
                return true;
            }
            if (m_s[m_pos] == '>') {
                ++m_pos;
                break;
            }
            std::string key = name();
            if (key.empty())
                return error("atributo no válido");
            skipSpace();
            if (!at("="))
                return error("atributo sin valor");
            ++m_pos;
            skipSpace();
            if (m_pos >= m_s.size() || (m_s[m_pos] != '"' && m_s[m_pos] != '\''))
                return error("valor de atributo sin comillas");
            const char quote = m_s[m_pos++];
            // The value runs to the next matching quote, so the other quote character may appear
            // inside it. Entities in it are decoded.
            const std::size_t end = m_s.find(quote, m_pos);
            if (end == std::string_view::npos)
                return error("valor de atributo sin terminar");
            std::string value;
            if (!decoded(m_s.substr(m_pos, end - m_pos), value))
                return false;
            m_pos = end + 1;
            // Attributes keep their order, and repeated keys are all stored.
            node.attributes.emplace_back(std::move(key), std::move(value));
        }
        // Content up to the matching end tag.
        for (;;) {
            if (m_pos >= m_s.size())
                return error("falta el cierre de <" + node.name + ">");
            if (at("</")) {
                m_pos += 2;
                const std::string closing = name();
                skipSpace();
                // The end tag's name must equal the opener's; whitespace is allowed before its
                // '>'.
                if (closing != node.name || !at(">"))
                    return error("cierre que no corresponde a <" + node.name + ">");
                ++m_pos;
                --m_depth;
                return true;
            }
            if (at("<!--")) {
                if (!skipPast("-->"))
                    return error("comentario sin terminar");
            } else if (at("<![CDATA[")) {
                // 9 is the length of "<![CDATA["; the content is kept raw, with no entity
                // decoding.
                const std::size_t start = m_pos + 9;
                const std::size_t end = m_s.find("]]>", start);
                if (end == std::string_view::npos)
                    return error("sección CDATA sin terminar");
                Node t;
                t.text = std::string(m_s.substr(start, end - start));
                node.children.push_back(std::move(t));
                m_pos = end + 3;
            } else if (at("<?")) {
                if (!skipPast("?>"))
                    return error("instrucción sin terminar");
            } else if (m_s[m_pos] == '<') {
                Node child;
                if (!element(child))
                    return false;
                node.children.push_back(std::move(child));
            } else {
                // Text runs to the next '<' or the end of input. Whitespace-only runs are kept as
                // text nodes too.
                const std::size_t end = std::min(m_s.find('<', m_pos), m_s.size());
                Node t;
                if (!decoded(m_s.substr(m_pos, end - m_pos), t.text))
                    return false;
                node.children.push_back(std::move(t));
                m_pos = end;
            }
        }
    }
};

}  // namespace

// Each call uses a new parser, so no state carries over from one document to the next.
Result<Node> parse(std::string_view document)
{
    return Parser(document).document();
}

}  // namespace cx::xml
