/*
 * Turns the body of a delta request into a kind and a list of type names. The query text is
 * normalised and compared with a fixed set of spellings, and the type names come from the params
 * object, not from the text. A body that does not fit ends in refuse, which throws, so the object
 * returned is complete.
 */
#include "DeltaQuery.h"

#include <cctype>

#include "NameRules.h"
#include "ServiceError.h"

namespace gameserver {

// A blank is only remembered and is written before the next visible character, which drops those
// at both ends: "  SELECT  * " becomes "select *". The unsigned char keeps bytes above 127 within
// the range isspace and tolower accept.
std::string DeltaQuery::normalise(const std::string& q) {
    std::string out;
    bool blank = false;
    for (unsigned char c : q) {
        if (std::isspace(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

namespace {
[[noreturn]] void refuse(const std::string& why) {
    throw ServiceError(codes::BAD_FORMAT, 400, "unsupported delta query: " + why);
}

std::string textParam(const nlohmann::ordered_json& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end() || !it->is_string()) refuse(std::string("parameter \"") + name + "\" missing");
    return it->get<std::string>();
}
} // namespace

DeltaQuery DeltaQuery::fromBody(const nlohmann::ordered_json& body) {
    if (!body.is_object()) refuse("body is not an object");
    auto q = body.find("query");
    if (q == body.end() || !q->is_string()) refuse("no query text");
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Absent and null params both count as an empty object, which is enough for the query that
    // selects everything.
    if (auto p = body.find("params"); p != body.end() && !p->is_null()) {
        if (!p->is_object()) refuse("params is not an object");
        params = *p;
    }
    std::string text = normalise(q->get<std::string>());
    DeltaQuery out;
    if (text == "select * from deltas") {
        out.kind_ = Kind::All;
    } else if (text == "select * from deltas where type = :type") {
        out.kind_ = Kind::OfType;
        std::string t = textParam(params, "type");
        if (!NameRules::isTypeName(t)) refuse("bad delta type");
        out.types_.push_back(t);
    } else if (text == "select * from deltas where in_array(type,:types)" ||
               text == "select * from deltas where in_array(type, :types)") {
        out.kind_ = Kind::OfTypes;
        std::string all = textParam(params, "types");
        size_t pos = 0;
        // Empty pieces are skipped, so "a,,b" gives a and b. Setting comma to the size at the last
        // piece moves pos past the end and stops the loop.
        while (pos <= all.size()) {
            size_t comma = all.find(',', pos);
            if (comma == std::string::npos) comma = all.size();
            std::string t = all.substr(pos, comma - pos);
            if (!t.empty()) {
                if (!NameRules::isTypeName(t)) refuse("bad delta type");
                out.types_.push_back(t);
            }
            pos = comma + 1;
        }
        // A list of nothing but commas is refused here, and repeated names count towards the
        // limit.
        if (out.types_.empty() || out.types_.size() > MAX_TYPES) refuse("bad type list");
    } else {
        refuse("query not recognised");
    }
    return out;
}

} // namespace gameserver
