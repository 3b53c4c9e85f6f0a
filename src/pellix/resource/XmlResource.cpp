/*
 * Loads one text file, parses it into a shared XML document inside the load callback, and lets go
 * of its own reference to that document on disposal.
 */
#include "pellix/resource/XmlResource.h"

#include "pellix/net/ResourceLoader.h"

namespace pellix {

XmlResource::XmlResource(std::string path) : path_(std::move(path)) {}

bool XmlResource::load() {
    if (isDisposed()) return false;
    loadFile(path_, ResourceLoader::LOADER_TYPE_TEXT, [this](std::string text, std::string& why) {
        auto doc = platform::XmlDocument::parse(text, path_, &why);
        if (!doc) {
            // The parser's own reason is kept; this text fills in when it gave none.
            if (why.empty()) why = path_ + ": the file is not well-formed XML";
            return false;
        }
        document_ = std::move(doc);
        return true;
    });
    return true;
}

void XmlResource::dispose() {
    if (isDisposed()) return;
    BaseResource::dispose();
    document_.reset();
}

} // namespace pellix
