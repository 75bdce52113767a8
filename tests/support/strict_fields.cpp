// In the tests a field id that was never declared is a failure, not a silent no-op: a mistyped
// id in a module or a test would otherwise pass unnoticed.
#include "strict_fields.h"

#include <gtest/gtest.h>

#include "calculator/core/field_store.h"

namespace cx::test {

namespace {

void unknownField(const char* operation, const std::string& id)
{
    ADD_FAILURE() << "campo no declarado: " << operation << "(\"" << id << "\")";
}

const bool installed = [] {
    failOnUnknownFields();
    return true;
}();

}  // namespace

void failOnUnknownFields()
{
    FieldStore::setUnknownFieldHook(unknownField);
}

}  // namespace cx::test
