#pragma once
#include <memory>
#include <string>

#include "pellix/resource/BaseResource.h"
#include "platform/Xml.h"

namespace pellix {

// An XML data file, parsed once when it has loaded. Text that is not well-formed XML ends the
// load with "resourceeventloaderror" naming the file and the place of the fault.
class XmlResource : public BaseResource {
public:
    explicit XmlResource(std::string path);

    bool load() override;
    // The parsed document (the same object every time; nullptr before loading).
    std::shared_ptr<platform::XmlDocument> getData() const { return document_; }
    const std::string& path() const { return path_; }
    void dispose() override;

private:
    std::string path_;
    std::shared_ptr<platform::XmlDocument> document_;
};

} // namespace pellix
