#include "platform/ScriptedNativeExtension.h"

#include <nlohmann/json.hpp>

namespace platform {

// Scripted answers are used in the order they were set; the last one for a name keeps answering.
NativeValue ScriptedNativeExtension::call(const std::string& name, const std::vector<NativeValue>& args) {
    calls.push_back(Call{name, args});
    auto first = results_.end();
    int matches = 0;
    for (auto it = results_.begin(); it != results_.end(); ++it) {
        if (it->first != name) continue;
        if (first == results_.end()) first = it;
        ++matches;
    }
    if (first == results_.end()) return nullptr;
    NativeValue v = first->second;
    if (matches > 1) results_.erase(first);
    return v;
}

void ScriptedNativeExtension::setResult(const std::string& name, NativeValue value) {
    results_.emplace_back(name, std::move(value));
}

void ScriptedNativeExtension::deliver(const std::string& code, const std::string& level) {
    if (emit) emit(NativeStatus{code, level});
}

} // namespace platform
