#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Template.h"

namespace {

TEST(TemplateExpressions, EvaluateArithmeticParametersAndFunctions) {
    const content::Params p{{"p", "0.8"}, {"k", "2"}, {"name", "blue"}};
    struct Case {
        const char* expr;
        double value;
    } cases[] = {
        {"1+2*3", 7},          {"(1+2)*3", 9},       {"-k+5", 3},      {"10/4", 2.5},   {"(p+0.33)%1", 0.13},
        {"-1%3", 2},           {"sin(90)", 1},       {"cos(180)", -1}, {"abs(-3)", 3},  {"clamp(4-k,0,1)", 1},
        {"clamp(2-k,0,1)", 0}, {"mix(0,10,0.5)", 5}, {"min(k,1)", 1},  {"max(k,1)", 2}, {"floor(p*10)", 8},
    };
    for (const auto& c : cases) EXPECT_NEAR(content::evaluate(c.expr, p), c.value, 1e-9) << c.expr;

    const char* bad[] = {"2/0", "q+1", "name*2", "sin(1,2)", "nosuch(1)", "1+", "(1", "1 2"};
    for (const char* expr : bad) EXPECT_THROW(content::evaluate(expr, p), std::runtime_error) << expr;
}

TEST(TemplateExpressions, NumbersAreWrittenShortWithoutExponents) {
    EXPECT_EQ(content::formatNumber(2), "2");
    EXPECT_EQ(content::formatNumber(0.5), "0.5");
    EXPECT_EQ(content::formatNumber(-1.25), "-1.25");
    EXPECT_EQ(content::formatNumber(1e-12), "0");
    EXPECT_EQ(content::formatNumber(1.0 / 3), "0.3333");
}

class TemplateFill : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("pondaro-template-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "parts");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::string message(const std::string& name, const content::Params& p) {
        try {
            content::TemplateSet(dir_.string()).fill(name, p);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    std::filesystem::path dir_;
};

TEST_F(TemplateFill, ReplacesNamesExpressionsAndIncludes) {
    write("parts/dot.svg", "<circle r=\"{{r*2}}\" fill=\"{{fill}}\"/>");
    write("a.svg", "<svg>{{ fill }}|{{include:parts/dot.svg}}|{{r+0.5}}</svg>");
    EXPECT_EQ(content::TemplateSet(dir_.string()).fill("a.svg", {{"fill", "#ff0000"}, {"r", "3"}}),
              "<svg>#ff0000|<circle r=\"6\" fill=\"#ff0000\"/>|3.5</svg>");
}

TEST_F(TemplateFill, ErrorsNameTheTemplateAndThePlaceholder) {
    write("missing.svg", "<svg>{{colour}}</svg>");
    write("open.svg", "<svg>{{colour</svg>");
    write("loop.svg", "{{include:loop.svg}}");
    write("expr.svg", "{{x/0}}");
    struct Case {
        const char* name;
        std::vector<const char*> expected;
    } cases[] = {
        {"missing.svg", {"missing.svg", "colour"}},
        {"open.svg", {"open.svg", "'{{' without '}}'"}},
        {"loop.svg", {"nest too deep"}},
        {"expr.svg", {"expr.svg", "division by zero"}},
        {"nothere.svg", {"nothere.svg"}},
        {"../escape.svg", {"inside the templates folder"}},
    };
    for (const auto& c : cases) {
        const std::string m = message(c.name, {{"x", "1"}});
        ASSERT_FALSE(m.empty()) << c.name;
        for (const char* e : c.expected) EXPECT_NE(m.find(e), std::string::npos) << c.name << ": " << m;
    }
}

} // namespace
