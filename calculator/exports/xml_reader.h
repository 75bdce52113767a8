#pragma once
// A small reader of well-formed XML for the program's own drawings: elements, attributes, text
// and character data, the five named entities and numeric character references. Comments,
// processing instructions and the document type are skipped; namespaces are not resolved (a
// prefixed name keeps its prefix).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace cx::xml {

struct Node {
    std::string name;  // empty for a text node
    std::string text;  // the characters of a text node, entities decoded
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;

    // The attribute's value, or nullptr when the element has none of that name.
    const std::string* attribute(std::string_view key) const;
    // The text of this node and of every node inside it, in document order.
    std::string textContent() const;
};

// The document's root element, or the first fault found with its byte offset.
Result<Node> parse(std::string_view document);

}  // namespace cx::xml
