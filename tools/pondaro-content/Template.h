#pragma once
#include <map>
#include <string>

namespace content {

using Params = std::map<std::string, std::string>;

// Fills an SVG template. `{{name}}` is replaced by the parameter's text; `{{expr}}` with
// arithmetic (+ - * / %, parentheses, parameters, sin/cos/abs/min/max/clamp/mix, angles in
// degrees) by its value; `{{include:file}}` by that file of the templates folder, filled with
// the same parameters. Throws std::runtime_error naming the template and the placeholder.
class TemplateSet {
public:
    explicit TemplateSet(std::string dir) : dir_(std::move(dir)) {}
    std::string fill(const std::string& name, const Params& params) const;

private:
    const std::string& text(const std::string& name) const;
    std::string fillText(const std::string& name, const std::string& text, const Params& params, int depth) const;

    std::string dir_;
    mutable std::map<std::string, std::string> cache_;
};

// Evaluates one expression; throws std::runtime_error on an unknown name or bad syntax.
double evaluate(const std::string& expr, const Params& params);

// Numbers as the SVG text wants them: short, no exponent.
std::string formatNumber(double v);

} // namespace content
