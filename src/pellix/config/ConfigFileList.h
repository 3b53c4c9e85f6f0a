#pragma once
#include <memory>
#include <string>

#include "platform/Xml.h"

namespace pellix {

// The framework's built-in documents: the main configuration, the scene table and the five
// resource lists. They are compiled into the program; each is read through its data().
class ConfigFileList {
public:
    class Document {
    public:
        constexpr Document(const char* name, const char* builtIn) : name_(name), builtIn_(builtIn) {}
        const char* name() const { return name_; }
        // The text: the built-in one, or the replacement a test installed.
        std::string data() const;
        const char* builtIn() const { return builtIn_; }
        // Parsed data(); a document that is not well-formed XML throws std::runtime_error naming it.
        std::shared_ptr<platform::XmlDocument> parse() const;
        // Tests swap a document for another one until resetForTests().
        void replaceForTests(const std::string& text) const;

    private:
        const char* name_;
        const char* builtIn_;
    };

    static const Document MAIN_CONFIG;
    static const Document SCENE_CONFIG;
    static const Document IMAGE_RESOURCE_CONFIG;
    static const Document ANIMATION_RESOURCE_CONFIG;
    static const Document VFF_RESOURCE_CONFIG;
    static const Document XML_RESOURCE_CONFIG;
    static const Document JSON_RESOURCE_CONFIG;

    // Drops every replacement.
    static void resetForTests();
};

} // namespace pellix
