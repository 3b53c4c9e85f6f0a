#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/RestoreableResource.h"
#include "platform/Xml.h"
#include "platform/display/TextureAtlas.h"

namespace pellix {

class VffClip;

// Menu timelines from a ".vsa" container: atlas pages, then a main XML of clips made of
// layers, keyframes and elements. Every getInstance builds a whole new clip.
class VffResource : public RestoreableResource {
public:
    static constexpr const char* EXTENSION = ".vsa";

    explicit VffResource(std::string url);
    ~VffResource() override;

    // False (with the warning "Incorrect animation file extension!") for a path without
    // ".vsa"; else starts reading the file. Ends with "resourceeventloadcomplete", or
    // "resourceeventloaderror" naming the file.
    bool load() override;
    void onContextRestore() override;
    // Decodes a whole container held in memory (first time: atlases and clip index; later:
    // the page textures are refilled in place). Nothing changes when it fails. Sends no event.
    bool loadFromBytes(const std::string& name, const std::string& bytes, std::string* error = nullptr);

    // A new clip of that name, or nullptr when the file has none. Throws std::runtime_error
    // ("It's can't be here.") for an element of unknown type.
    std::shared_ptr<VffClip> getInstance(const std::string& name);
    // The sub-texture from the first page that holds it; else the warning
    // "Texture: " + name + " is not found!" and nullptr.
    std::shared_ptr<platform::Texture> getTextureByName(const std::string& name) const;
    void dispose() override;

    // Building, for the clips and their layers.
    std::shared_ptr<VffClip> buildClip(pugi::xml_node clipElement);
    std::shared_ptr<VffClip> buildClipByName(const std::string& name);

    const std::string& url() const { return url_; }
    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }
    std::vector<std::string> clipNames() const;
    pugi::xml_node clipElement(const std::string& name) const;
    const std::vector<std::shared_ptr<platform::TextureAtlas>>& atlases() const { return atlases_; }
    bool isRestoring() const { return lostContext_; }
    // Expires when the resource is disposed; clips hold it to know.
    std::weak_ptr<int> lifeToken() const { return life_; }

private:
    void onLoaded();
    bool firstLoad(const std::string& name, ContainerReader& reader, std::string* error);
    bool restore(const std::string& name, ContainerReader& reader, std::string* error);

    std::string url_;
    std::shared_ptr<platform::XmlDocument> mainXml_;
    std::map<std::string, pugi::xml_node> clips_;
    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases_;
    std::vector<std::string> building_;
    bool lostContext_ = false;
    bool decoded_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace pellix
