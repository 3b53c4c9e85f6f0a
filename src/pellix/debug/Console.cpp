/*
 * Joins the prefix and the values with blanks into one line and hands it to Debug::trace. The
 * debug switch is not tested here: WARN, ERROR and LOG in Debug test it before they call the
 * device.
 */
#include "pellix/debug/Console.h"

#include "pellix/debug/Debug.h"

namespace pellix {

namespace {
void line(const char* prefix, const std::vector<std::string>& values) {
    std::string text = prefix;
    for (auto& v : values) text += " " + v;
    Debug::trace(text);
}
} // namespace

void Console::error(const std::vector<std::string>& values) { line("[Pellix] ERROR:", values); }
void Console::warn(const std::vector<std::string>& values) { line("[Pellix] WARN:", values); }
void Console::log(const std::vector<std::string>& values) { line("[Pellix] LOG:", values); }

} // namespace pellix
