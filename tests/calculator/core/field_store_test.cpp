#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "calculator/core/field_store.h"
#include "common/format.h"
#include "common/json.h"
#include "common/typed_input.h"
#include "strict_fields.h"

using namespace cx;

TEST(ParseFirstNumber, Cases)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"88.98", 88.98},
        {"88.98 L/min", 88.98},
        {"—", std::nullopt},
        {"", std::nullopt},
        {"-3.5 m", -3.5},
        {"Ø 25 mm", 25},
        {"DN-40", -40},  // a minus right before the digits is kept, as the results are read back
        {"caudal: .5", 0.5},
        {"1e-3", 0.001},
        {"12 de 3", 12},
        {"abc", std::nullopt},
        {"302.0", 302.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parseFirstNumber(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected);
        }
    }
}

TEST(FieldStore, ResultsAndInputs)
{
    FieldStore fs;
    fs.declare("qmp-af", NOT_COMPUTED);
    fs.declare("est-dot", "150");
    std::vector<std::string> changes;
    fs.subscribe([&](const std::string& id) { changes.push_back(id); });

    EXPECT_FALSE(fs.computed("qmp-af"));
    EXPECT_EQ(fs.num("qmp-af"), 0);
    fs.setText("qmp-af", "88.98");
    EXPECT_TRUE(fs.computed("qmp-af"));
    EXPECT_DOUBLE_EQ(fs.num("qmp-af"), 88.98);
    fs.setLevel("qmp-af", Level::Amber);
    EXPECT_STREQ(levelName(fs.level("qmp-af")), "amber");

    // An empty or unreadable input takes its initial value.
    fs.setText("est-dot", "");
    EXPECT_DOUBLE_EQ(fs.inputNum("est-dot"), 150);
    fs.setText("est-dot", "abc");
    EXPECT_DOUBLE_EQ(fs.inputNum("est-dot"), 150);
    fs.setText("est-dot", "200");
    EXPECT_DOUBLE_EQ(fs.inputNum("est-dot"), 200);
    fs.reset("est-dot");
    EXPECT_EQ(fs.text("est-dot"), "150");

    // Updates of fields that do not exist are skipped, and nothing is announced; each one reaches
    // the unknown-field hook (which the test suites set to fail), so it is swapped for a recorder.
    static std::vector<std::string> unknown;
    unknown.clear();
    FieldStore::setUnknownFieldHook(
        [](const char* op, const std::string& id) { unknown.push_back(std::string(op) + ":" + id); });
    const auto before = changes.size();
    fs.setText("no-existe", "1");
    fs.setVisible("no-existe", false);
    EXPECT_FALSE(fs.has("no-existe"));
    EXPECT_EQ(changes.size(), before);
    EXPECT_EQ(fs.text("no-existe"), "");
    EXPECT_FALSE(fs.computed("no-existe"));
    fs.setText("est-dot", "180");  // a declared field never reaches the hook
    EXPECT_EQ(unknown,
        (std::vector<std::string>{"setText:no-existe", "setVisible:no-existe", "text:no-existe", "text:no-existe"}));
    FieldStore::setUnknownFieldHook(nullptr);
    fs.setText("no-existe", "2");
    EXPECT_EQ(unknown.size(), 4u);
    test::failOnUnknownFields();
}

// What a user types into a number field, read one way in every module.
TEST(ParseTypedInput, Cases)
{
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"88,98", 88.98},
        {"88.98", 88.98},
        {"  14,5  ", 14.5},
        {"1,5", 1.5},
        {"-3", -3.0},
        {"20 mca", 20.0},
        {"88,98 L/min", 88.98},
        {"150 L/hab/día", 150.0},
        {"12,7mm", 12.7},
        {"1e3", 1000.0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"x5", std::nullopt},
        {"1e999", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1.234,5", std::nullopt},
        {"1e308", std::nullopt},
        {"-2e9", std::nullopt},
        {"999999999", 999999999.0},
        {"5-3", std::nullopt},
        {"—", std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parseTypedInput(text), want) << "«" << text << "»";
}

TEST(Format, FixedThousandsAndDates)
{
    EXPECT_EQ(fixed(302, 1), "302.0");
    EXPECT_EQ(fixed(88.98369, 2), "88.98");
    EXPECT_EQ(fixed(-0.0001, 2), "0.00");
    EXPECT_EQ(fixed(NAN, 2), "—");
    // Exact halves round away from zero; values only near a half keep their nearest rounding.
    const std::vector<std::tuple<double, int, const char*>> halves = {
        {72.75, 1, "72.8"},
        {121.25, 1, "121.3"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {0.5, 0, "1"},
        {2.675, 2, "2.67"},
        {1.005, 2, "1.00"},
        {88.98369, 2, "88.98"},
        {1e15 + 0.5, 0, "1000000000000001"},
    };
    for (const auto& [v, d, want] : halves)
        EXPECT_EQ(fixed(v, d), want) << v << " con " << d << " decimales";
    // A technical value has one decimal point at most and is never grouped: "6.600" would be
    // read as six thousand six hundred here, "10.000" L as ten thousand beside "10.0" m³.
    const std::tuple<double, int, const char*> technical[] = {
        {10000, 0, "10000"},
        {52000, 1, "52000.0"},
        {6.6, 2, "6.60"},
        {1234567.891, 2, "1234567.89"},
        {-12345, 0, "-12345"},
        {999.5, 0, "1000"},
        {2239.5, 1, "2239.5"},
        {1e9, 3, "1000000000.000"},
    };
    for (const auto& [v, d, want] : technical) {
        const std::string s = fixed(v, d);
        EXPECT_EQ(s, want) << v;
        const auto point = s.find('.');
        EXPECT_EQ(point == std::string::npos ? 0 : s.size() - point - 1, static_cast<std::size_t>(d)) << s;
        EXPECT_EQ(s.find_first_not_of("-0123456789."), std::string::npos) << s;
        EXPECT_EQ(std::count(s.begin(), s.end(), '.'), d > 0 ? 1 : 0) << s;
    }
    for (const double v : {1000.0, 10000.0, 52000.0, 1234567.5, -4700.0}) {
        const std::string s = plainNumber(v);
        EXPECT_LE(std::count(s.begin(), s.end(), '.'), 1) << s;
        EXPECT_EQ(s.find_first_not_of("-0123456789."), std::string::npos) << s;
        EXPECT_DOUBLE_EQ(std::stod(s), v) << s;
    }
    // Only a visit counter is grouped, the es-CL way.
    EXPECT_EQ(thousands(0), "0");
    EXPECT_EQ(thousands(999), "999");
    EXPECT_EQ(thousands(1234567), "1.234.567");
    EXPECT_EQ(thousands(-12345), "-12.345");
    EXPECT_EQ(plainNumber(9), "9");
    EXPECT_EQ(plainNumber(0.1 + 0.2), "0.3");

    // 2026-01-01T02:00Z is still 31 Dec 2025 in Chile (UTC−3).
    const std::int64_t ms = 1767232800000;
    EXPECT_EQ(isoDate(civilFromMs(ms, 0)), "2026-01-01");
    EXPECT_EQ(isoDate(civilFromMs(ms, -180)), "2025-12-31");
    EXPECT_EQ(isoDateTimeUtc(ms), "2026-01-01T02:00:00.000Z");
    EXPECT_EQ(shortDateEsCl({2026, 9, 5}), "5 sept 2026");
    CivilDate d;
    EXPECT_TRUE(parseIsoDate("2024-02-29", d));
    EXPECT_FALSE(parseIsoDate("2024-13-01", d));
    EXPECT_FALSE(parseIsoDate("hoy", d));

    EXPECT_EQ(utf8Prefix("ñandú", 3), "ñan");
    EXPECT_EQ(utf8Length("ñandú"), 5u);
}

// The program's parser reads every text as a plain parse does: the same values, members in the
// same order (a name given twice keeps its first place and its last value, in small objects and
// in large ones), and the same texts refused.
TEST(ParseJson, ReadsWhatAPlainParseReads)
{
    std::string grande = "{";
    for (int i = 0; i < 40; ++i)
        grande += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + (i < 39 ? "," : "}");
    const std::string textos[] = {
        R"({"b":1,"a":[true,false,null,"x"],"c":{"d":-0.0,"e":1e308,"f":18446744073709551615,"g":-9223372036854775808}})",
        R"({"a":1,"b":2,"a":{"z":3}})",
        R"([[],{},[[{}]],"\u00d1and\u00fa \"comillas\"\n", 2.5e-3])",
        grande,
        "\"solo texto\"",
        "  7  ",
        "{\"a\":1} sobra",
        "",
        "[1,2",
        "{\"a\" 1}",
        "\"\xff\"",
    };
    for (const std::string& t : textos) {
        SCOPED_TRACE(t.substr(0, 60));
        const cx::Json plano = cx::Json::parse(t, nullptr, false);
        const cx::Json nuestro = cx::parseJson(t);
        ASSERT_EQ(nuestro.is_discarded(), plano.is_discarded());
        if (!plano.is_discarded())
            EXPECT_EQ(nuestro.dump(), plano.dump());
    }
}

TEST(ParseJson, NestingIsMeasuredOutsideStrings)
{
    const std::string levels64 = std::string(64, '[') + std::string(64, ']');
    const std::string levels65 = std::string(65, '[') + std::string(65, ']');
    struct Case {
        std::string text;
        bool deep;
        bool parsed;
    };
    const Case cases[] = {
        {levels64, false, true},
        {levels65, true, false},
        {"{\"a\":\"" + std::string(200, '[') + "\"}", false, true},      // brackets inside a string
        {"{\"a\":\"\\\"" + std::string(200, '{') + "\"}", false, true},  // after an escaped quote
        {std::string(100, '['), true, false},                            // deep and unfinished
        {"{ no es json", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        bool deep = false;
        const cx::Json j = cx::parseJson(c.text, &deep);
        EXPECT_EQ(deep, c.deep);
        EXPECT_EQ(!j.is_discarded(), c.parsed);
    }
}
