/*
 * Builds one line from prefix and values and passes it to Debug::trace, testing the debug switch
 * itself, so a direct call on the device is silent too.
 */
#include "pellix/debug/Mobile.h"

#include "pellix/debug/Debug.h"

namespace pellix {

namespace {
void line(const char* prefix, const std::vector<std::string>& values) {
    if (!Debug::IS_DEBUG) return;
    std::string text = prefix;
    // The prefix ends in a blank, so only later values get one: "a" and "b" give "[Pellix] LOG: a
    // b".
    for (size_t i = 0; i < values.size(); ++i) text += (i ? " " : "") + values[i];
    Debug::trace(text + "\n");
}
} // namespace

void Mobile::error(const std::vector<std::string>& values) { line("[Pellix] ERROR: ", values); }
void Mobile::warn(const std::vector<std::string>& values) { line("[Pellix] WARN: ", values); }
void Mobile::log(const std::vector<std::string>& values) { line("[Pellix] LOG: ", values); }

} // namespace pellix
