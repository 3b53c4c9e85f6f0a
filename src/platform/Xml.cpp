/*
 * Parses XML into a shared document and offers small helpers for reading its nodes. A text that
 * does not parse, has no root element or nests too deep yields nullptr and a message with its
 * position. The nodes handed out point into the document, so the shared pointer has to be kept as
 * long as they are in use.
 */
#include "platform/Xml.h"

#include <string_view>

namespace platform {

namespace {

pugi::xml_node firstElement(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

// The first element deeper than maxDepth, in document order; an empty node when there is none.
// Iterative: the walk needs no stack, however deep the input.
pugi::xml_node tooDeep(pugi::xml_node root, int maxDepth) {
    pugi::xml_node n = root;
    int depth = 1;
    for (;;) {
        if (pugi::xml_node c = firstElement(n.first_child())) {
            // The root counts 1, so with maxDepth 256 the first element met at level 257 is
            // returned.
            if (++depth > maxDepth) return c;
            n = c;
            continue;
        }
        // With no child left, the walk climbs until it finds a sibling; back at the root,
        // everything has been visited. The root is tested first so that its own siblings stay out.
        for (;;) {
            if (n == root) return {};
            if (pugi::xml_node s = firstElement(n.next_sibling())) {
                n = s;
                break;
            }
            n = n.parent();
            --depth;
        }
    }
}

} // namespace

std::shared_ptr<XmlDocument> XmlDocument::parse(const std::string& text, const std::string& sourceName,
                                                std::string* error) {
    auto doc = std::make_shared<XmlDocument>();
    pugi::xml_parse_result r = doc->doc_.load_buffer(text.data(), text.size(), pugi::parse_default);
    std::string problem;
    size_t offset = 0;
    if (!r) {
        problem = r.description();
        offset = r.offset > 0 ? static_cast<size_t>(r.offset) : 0;
    } else if (!doc->doc_.document_element()) {
        problem = "No document element found";
        offset = text.size();
    } else if (pugi::xml_node deep = tooDeep(doc->doc_.document_element(), MAX_DEPTH)) {
        problem = "elements are nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
        offset = deep.offset_debug() > 0 ? static_cast<size_t>(deep.offset_debug()) : 0;
    }
    if (!problem.empty()) {
        if (error) {
            size_t line = 1, column = 1;
            for (size_t i = 0; i < offset && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            *error = sourceName + ": XML " + (r ? "refused" : "parse error") + " at offset " + std::to_string(offset) +
                     " (line " + std::to_string(line) + ", column " + std::to_string(column) + "): " + problem;
        }
        return nullptr;
    }
    if (error) error->clear();
    return doc;
}

namespace xml {

// Takes the element's own text and CDATA only; text inside nested elements is left out.
std::string text(pugi::xml_node node) {
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Tells a missing attribute (nullopt) from an empty one (an empty string).
std::optional<std::string> attr(pugi::xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

std::string attr(pugi::xml_node node, const char* name, const std::string& fallback) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? std::string(a.value()) : fallback;
}

std::vector<pugi::xml_node> children(pugi::xml_node node, const char* name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (name && std::string_view(c.name()) != name) continue;
        out.push_back(c);
    }
    return out;
}

// The first match, or an empty node when there is none; pugixml answers calls on an empty node
// with empty values, so lookups can be chained.
pugi::xml_node child(pugi::xml_node node, const char* name) { return node.child(name); }

std::string toText(const pugi::xml_document& doc) {
    struct Out : pugi::xml_writer {
        std::string text;
        // pugixml hands over the output in pieces, so each one is appended.
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } out;
    doc.save(out, "  ");
    return out.text;
}

} // namespace xml
} // namespace platform
