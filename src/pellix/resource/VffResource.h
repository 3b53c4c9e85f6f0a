#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "pellix/resource/ContainerResource.h"
#include "platform/LivenessToken.h"
#include "platform/Xml.h"

namespace pellix {

class VffClip;

// Menu timelines from a ".vsa" container: atlas pages, then a main XML of clips made of
// layers, keyframes and elements. Every getInstance builds a whole new clip.
class VffResource : public ContainerResource {
public:
    static constexpr const char* EXTENSION = ".vsa";

    explicit VffResource(std::string url);
    ~VffResource() override;

    // load() wants ".vsa" in the path; the first decode builds the atlases and the clip index.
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

    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }
    std::vector<std::string> clipNames() const;
    pugi::xml_node clipElement(const std::string& name) const;
    // Expires when the resource is disposed; clips hold it to know.
    platform::LivenessToken::Watch lifeToken() const { return life_.watch(); }

protected:
    bool firstLoad(const std::string& name, ContainerReader& reader, std::string* error) override;
    void pageStep(PageStep step) override;

private:
    std::shared_ptr<platform::XmlDocument> mainXml_;
    std::map<std::string, pugi::xml_node> clips_;
    std::set<std::string> building_; // the clips whose build is under way
    platform::LivenessToken life_;
};

} // namespace pellix
