/*
 * Fills SVG templates by replacing each {{...}} with a parameter's text, another template or the
 * value of an expression. TemplateSet loads and caches the files, and fillText walks the text,
 * calling itself for includes. Expressions go through evaluate to a Parser that computes while it
 * reads, and formatNumber turns the result back into text. Errors in an expression gain the
 * template's name on the way out.
 */
#include "Template.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Raster.h"

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Recursive descent parser with one method per precedence level: sum calls product, product calls
// unary, unary calls primary, and primary returns to sum for parentheses. Each method leaves pos_
// just after what it used. The text and the parameters are held by reference and must outlive the
// parser.
class Parser {
public:
    Parser(const std::string& text, const Params& params) : s_(text), params_(params) {}

    double run() {
        double v = sum();
        skip();
        // Without this check, leftovers would be dropped silently and "2 3" would count as 2.
        if (pos_ != s_.size()) fail("unexpected '" + s_.substr(pos_, 1) + "'");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& why) const { throw std::runtime_error("in '" + s_ + "': " + why); }
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Moves past spaces even when c doesn't follow, but takes the character only on a match, so
    // callers can try one operator after another.
    bool eat(char c) {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Looping rather than recursing on the right keeps operators left-associative: 8 - 3 - 2 is 3,
    // not 7.
    double sum() {
        double v = product();
        for (;;) {
            if (eat('+'))
                v += product();
            else if (eat('-'))
                v -= product();
            else
                return v;
        }
    }
    double product() {
        double v = unary();
        for (;;) {
            if (eat('*'))
                v *= unary();
            else if (eat('/')) {
                double d = unary();
                if (d == 0) fail("division by zero");
                v /= d;
            } else if (eat('%')) {
                double d = unary();
                if (d == 0) fail("division by zero");
                v = std::fmod(v, d);
                // fmod takes the sign of the dividend. Adding |d| moves the result into the
                // positive range, so -30 % 360 gives 330, handy for angles.
                if (v < 0) v += std::fabs(d);
            } else
                return v;
        }
    }
    double unary() {
        if (eat('-')) return -unary();
        if (eat('+')) return unary();
        return primary();
    }
    std::vector<double> arguments() {
        std::vector<double> args;
        if (!eat('(')) fail("'(' expected");
        if (eat(')')) return args;
        do args.push_back(sum());
        while (eat(','));
        if (!eat(')')) fail("')' expected");
        return args;
    }
    double primary() {
        skip();
        if (eat('(')) {
            double v = sum();
            if (!eat(')')) fail("')' expected");
            return v;
        }
        if (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
            std::size_t used = 0;
            // stod reads the longest number at this point and reports its length, so "2*x" yields
            // 2 and leaves pos_ on the '*'.
            double v = std::stod(s_.substr(pos_), &used);
            pos_ += used;
            return v;
        }
        std::string name;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            name += s_[pos_++];
        if (name.empty()) fail("a number or a name expected");
        skip();
        // A following '(' makes the name a function, so a parameter may share a function's name
        // without a clash.
        if (pos_ < s_.size() && s_[pos_] == '(') return call(name, arguments());
        auto it = params_.find(name);
        if (it == params_.end()) fail("unknown parameter '" + name + "'");
        try {
            std::size_t used = 0;
            double v = std::stod(it->second, &used);
            // A parameter used in arithmetic must be a number throughout; "12px" throws here and
            // is reported by the handler below.
            if (used != it->second.size()) throw std::invalid_argument("");
            return v;
        } catch (const std::exception&) {
            fail("parameter '" + name + "' is not a number: '" + it->second + "'");
        }
    }
    double call(const std::string& f, const std::vector<double>& a) {
        // Runs before the arguments are indexed, as the comma operator fixes that order, so a
        // wrong count throws instead of reading past the vector.
        auto need = [&](std::size_t n) {
            if (a.size() != n) fail(f + " takes " + std::to_string(n) + " arguments");
        };
        if (f == "sin") return need(1), std::sin(a[0] * kPi / 180);
        if (f == "cos") return need(1), std::cos(a[0] * kPi / 180);
        if (f == "abs") return need(1), std::fabs(a[0]);
        // Takes the root of the magnitude, so sqrt(-9) is 3 and no NaN reaches the SVG.
        if (f == "sqrt") return need(1), std::sqrt(std::fabs(a[0]));
        if (f == "floor") return need(1), std::floor(a[0]);
        if (f == "min") return need(2), std::fmin(a[0], a[1]);
        if (f == "max") return need(2), std::fmax(a[0], a[1]);
        // The upper bound is applied last and wins if the bounds are crossed.
        if (f == "clamp") return need(3), std::fmin(std::fmax(a[0], a[1]), a[2]);
        // mix(10, 20, 0.25) is 12.5; a third argument outside 0 to 1 extrapolates.
        if (f == "mix") return need(3), a[0] + (a[1] - a[0]) * a[2];
        fail("unknown function '" + f + "'");
    }

    const std::string& s_;
    const Params& params_;
    std::size_t pos_ = 0;
};

// Tells a bare parameter, whose text is inserted unchanged, from an expression, whose value must
// be numeric. A leading digit means an expression.
bool plainName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return !std::isdigit(static_cast<unsigned char>(s[0]));
}

} // namespace

double evaluate(const std::string& expr, const Params& params) { return Parser(expr, params).run(); }

std::string formatNumber(double v) {
    // Swallows rounding residue such as sin(180), which comes out near 1e-16.
    if (std::fabs(v) < 1e-9) return "0";
    char buf[64];
    // Four decimals, then trailing zeros go: 2.5000 becomes "2.5" and 100.0000 becomes "100", as
    // stripping stops at the point.
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Returns a reference into the cache, which stays valid while includes add more entries because
// std::map never moves its elements. Each file is read once per TemplateSet, so later edits on
// disk go unseen.
const std::string& TemplateSet::text(const std::string& name) const {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
        throw std::runtime_error("template name '" + name + "' must be a relative path inside the templates folder");
    std::string path = dir_;
    path += '/';
    path += name;
    // The read runs before the entry is created, so a failed read leaves nothing in the cache.
    return cache_[name] = readText(path);
}

std::string TemplateSet::fill(const std::string& name, const Params& params) const {
    return fillText(name, text(name), params, 0);
}

std::string TemplateSet::fillText(const std::string& name, const std::string& text, const Params& params,
                                  int depth) const {
    // The top template has depth 0, so eight levels of includes work. This also stops a template
    // that includes itself.
    if (depth > 8) throw std::runtime_error("template " + name + ": includes nest too deep");
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t open = text.find("{{", pos);
        if (open == std::string::npos) break;
        std::size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) throw std::runtime_error("template " + name + ": '{{' without '}}'");
        out.append(text, pos, open - pos);
        std::string key = text.substr(open + 2, close - open - 2);
        while (!key.empty() && key.front() == ' ') key.erase(key.begin());
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (key.rfind("include:", 0) == 0) {
            // Skips the 8 characters of "include:". The rest is the file name as it stands, so no
            // space may follow the colon.
            std::string part = key.substr(8);
            out += fillText(part, this->text(part), params, depth + 1);
        } else if (plainName(key)) {
            auto it = params.find(key);
            if (it == params.end()) throw std::runtime_error("template " + name + ": no value for '" + key + "'");
            // Inserted as is and not scanned again, so a "{{" inside a value stays literal.
            out += it->second;
        } else {
            try {
                out += formatNumber(evaluate(key, params));
            } catch (const std::exception& e) {
                throw std::runtime_error("template " + name + ": " + e.what());
            }
        }
        pos = close + 2;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

} // namespace content
