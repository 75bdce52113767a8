#pragma once
// One option of a choice: the value stored, the text shown and the heading it sits under.
#include <string>

namespace cx {

struct Option {
    std::string value;
    std::string text;
    std::string group;  // heading the option sits under, empty for none
};

}  // namespace cx
