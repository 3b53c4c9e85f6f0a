#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace platform {

// A parsed XML document; parse errors come back as text naming the source. Every reader of XML
// parses through here, so none of them sees a document nested deeper than MAX_DEPTH.
class XmlDocument {
public:
    // Elements inside elements, the root counting 1: far beyond any real content, and low
    // enough that any walk of a tree that passed is safe.
    static constexpr int MAX_DEPTH = 256;

    static std::shared_ptr<XmlDocument> parse(const std::string& text, const std::string& sourceName,
                                              std::string* error = nullptr);
    pugi::xml_node root() const { return doc_.document_element(); }

private:
    pugi::xml_document doc_;
};

namespace xml {
std::string text(pugi::xml_node node); // element text (child data concatenated)
std::optional<std::string> attr(pugi::xml_node node, const char* name);
std::string attr(pugi::xml_node node, const char* name, const std::string& fallback);
std::vector<pugi::xml_node> children(pugi::xml_node node, const char* name = nullptr);
pugi::xml_node child(pugi::xml_node node, const char* name);
std::string toText(const pugi::xml_document& doc); // the whole document, indented by two spaces
} // namespace xml

} // namespace platform
