// The one XML parser every reader goes through, and writing a document back out.
#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "platform/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto doc = platform::XmlDocument::parse(fuzz::text(data, size), "fuzz.xml", &error);
    if (!doc) return 0;
    pugi::xml_node root = doc->root();
    for (auto c : platform::xml::children(root)) platform::xml::text(c), platform::xml::attr(c, "id", "");
    pugi::xml_document copy;
    copy.append_copy(root);
    platform::xml::toText(copy);
    return 0;
}
