/*
 * Loads a container and builds display clips from its main XML. A first load makes the atlases,
 * keeps the document and indexes its top-level elements by name; clips are then built on request
 * from those nodes, and textures are looked up across the atlases. The document has to be held as
 * long as the index, because the nodes point into it.
 */
#include "pellix/resource/VffResource.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "pellix/debug/Debug.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ContainerCheck.h"

namespace pellix {

VffResource::VffResource(std::string url) : ContainerResource(std::move(url), EXTENSION) {}

VffResource::~VffResource() { VffResource::dispose(); }

void VffResource::pageStep(PageStep step) {
    if (step == PageStep::BitmapReleased || step == PageStep::Refilled) Debug::LOG("Memory check point " + memoryMB());
}

// Members are replaced only after the timeline check and the atlases succeed, so a failed load
// leaves them unchanged. When two elements share a name, the later one wins.
bool VffResource::firstLoad(const std::string& name, ContainerReader& reader, std::string* error) {
    pugi::xml_node root = reader.mainXml().root();
    if (!ContainerCheck::checkTimelines(root, name, error)) return false;
    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases;
    if (!makeAtlases(name, reader, atlases, error)) return false;
    atlases_ = std::move(atlases);
    mainXml_ = reader.mainXmlPtr();
    clips_.clear();
    for (pugi::xml_node clip = root.first_child(); clip; clip = clip.next_sibling())
        if (clip.type() == pugi::node_element) clips_[clip.attribute("name").value()] = clip;
    return true;
}

std::shared_ptr<VffClip> VffResource::getInstance(const std::string& name) { return buildClipByName(name); }

std::shared_ptr<VffClip> VffResource::buildClipByName(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    return buildClip(it->second);
}

// building_ holds the names of the clips being built at this moment, so siblings may use the same
// clip while a clip inside itself is refused. With b nested in a, the set grows from a to a and b,
// then shrinks again on the way out.
std::shared_ptr<VffClip> VffResource::buildClip(pugi::xml_node clipElement) {
    if (!clipElement || !mainXml_) return nullptr;
    std::string name = clipElement.attribute("name").value();
    // The load refuses such files; this keeps a hand-made document from recursing for ever or
    // deeper than the load would allow.
    if (building_.count(name)) throw std::runtime_error(url() + ": clip \"" + name + "\" contains itself");
    if (building_.size() >= ContainerCheck::MAX_CHAIN)
        throw std::runtime_error(url() + ": clip \"" + name + "\" is nested more than " +
                                 std::to_string(ContainerCheck::MAX_CHAIN) + " clips deep");
    auto it = building_.insert(name).first;
    // Removal in a destructor also covers an exception from create, which would otherwise leave
    // the name marked as open.
    struct Pop {
        std::set<std::string>& open;
        std::set<std::string>::iterator it;
        ~Pop() { open.erase(it); }
    } pop{building_, it};
    return VffClip::create(mainXml_, clipElement, this);
}

// Atlases are searched in order, so a name present in two of them gives the texture of the first.
std::shared_ptr<platform::Texture> VffResource::getTextureByName(const std::string& name) const {
    for (auto& a : atlases_)
        if (auto t = a->getTexture(name)) return t;
    Debug::WARN("Texture: " + name + " is not found!");
    return nullptr;
}

std::vector<std::string> VffResource::clipNames() const {
    std::vector<std::string> names;
    for (auto& [n, c] : clips_) names.push_back(n);
    return names;
}

pugi::xml_node VffResource::clipElement(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? pugi::xml_node() : it->second;
}

void VffResource::dispose() {
    if (isDisposed()) return;
    life_.end();
    clips_.clear();
    mainXml_.reset();
    ContainerResource::dispose();
}

} // namespace pellix
