#pragma once
// The calculator as most tests start it: fake services, every module declared, started with no
// stored state. `text` reads a field as its panel shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calculator/modules/modules.h"
#include "fake_services.h"

namespace cx::test {

struct CalculatorTest : ::testing::Test {
    FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
    }
    const std::string& text(const char* id) const { return calc->fields().text(id); }
};

}  // namespace cx::test
