#pragma once
#include <string>
#include <string_view>

// Kept out of the qdk namespace: the compiler leaves out the namespace of the function it
// describes, so a type of that namespace would lose its qualification.
namespace qdk_type_name {
template <class T>
std::string_view signature() {
    return __PRETTY_FUNCTION__;
}
} // namespace qdk_type_name

namespace qdk {

// The qualified name of a type with "::" turned into ".", e.g. "pondaro.ModelManager"; a type
// outside any namespace gives its bare name. Read from the compiler's function signature, so it
// needs no run-time type information.
template <class T>
std::string qualifiedTypeName() {
    std::string_view sig = qdk_type_name::signature<T>();
    std::string_view name;
    auto at = sig.find("T = ");
    if (at != std::string_view::npos) {
        name = sig.substr(at + 4);
        auto end = name.find_first_of(";]");
        if (end != std::string_view::npos) name = name.substr(0, end);
    }
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    // "const X" and the like never reach here from the callers, but keep the name readable.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

} // namespace qdk
