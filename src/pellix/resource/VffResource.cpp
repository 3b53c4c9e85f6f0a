#include "pellix/resource/VffResource.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "pellix/debug/Debug.h"
#include "pellix/display/VffClip.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"
#include "pellix/resource/ContainerCheck.h"
#include "platform/Device.h"
#include "platform/ScriptValue.h"

namespace pellix {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

} // namespace

VffResource::VffResource(std::string url) : url_(std::move(url)) {}

VffResource::~VffResource() { VffResource::dispose(); }

bool VffResource::load() {
    if (lower(url_).find(EXTENSION) == std::string::npos) {
        Debug::WARN("Incorrect animation file extension!");
        return false;
    }
    if (isDisposed()) return false;
    if (!_resourceLoader) _resourceLoader = std::make_shared<ResourceLoader>(url_, ResourceLoader::LOADER_TYPE_BINARY);
    _em->removeAllListener();
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_PROGRESS, [this](platform::Event& e) {
        ResourceEvent progress(ResourceEvent::LOAD_PROGRESS, false, e.data());
        dispatchEvent(progress);
    });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_COMPLETE, [this](platform::Event&) { onLoaded(); });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_ERROR, [this](platform::Event& e) {
        _em->removeAllListener();
        const std::string* why = e.dataAs<std::string>();
        failLoad(why ? *why : "Cannot load " + url_);
    });
    _resourceLoader->load(ResourceLoader::LOADER_TYPE_BINARY, url_);
    return true;
}

void VffResource::onLoaded() {
    _em->removeAllListener();
    std::string bytes = _resourceLoader->takeContent();
    _resourceLoader->unloadAndStop();
    std::string why;
    if (!loadFromBytes(url_, bytes, &why)) {
        failLoad(why);
        return;
    }
    ResourceEvent done(ResourceEvent::LOAD_COMPLETE);
    dispatchEvent(done);
}

void VffResource::onContextRestore() {
    lostContext_ = true;
    load();
}

bool VffResource::loadFromBytes(const std::string& name, const std::string& bytes, std::string* error) {
    if (isDisposed()) return fail(error, name + ": the resource is disposed");
    ContainerReader reader;
    if (!reader.read(name, bytes, error)) return false;
    bool ok = decoded_ ? restore(name, reader, error) : firstLoad(name, reader, error);
    if (ok) {
        decoded_ = true;
        lastError_.clear();
    }
    return ok;
}

bool VffResource::firstLoad(const std::string& name, ContainerReader& reader, std::string* error) {
    pugi::xml_node root = reader.mainXml().root();
    if (!ContainerCheck::checkTimelines(root, name, error)) return false;
    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases;
    try {
        for (size_t k = 0; k < reader.pageCount(); ++k) {
            auto texture = platform::Texture::fromBitmap(std::move(reader.pageBitmap(k)));
            reader.pageBitmap(k).release();
            Debug::LOG("Memory check point " + platform::script::numberToString(platform::Device::privateMemoryMB()));
            atlases.push_back(std::make_shared<platform::TextureAtlas>(texture, reader.pageDescriptionText(k),
                                                                        name + " atlas " + std::to_string(k)));
        }
    } catch (const std::exception& e) {
        for (auto& a : atlases) a->dispose();
        return fail(error, name + ": " + e.what());
    }
    atlases_ = std::move(atlases);
    mainXml_ = reader.mainXmlPtr();
    clips_.clear();
    for (pugi::xml_node clip = root.first_child(); clip; clip = clip.next_sibling())
        if (clip.type() == pugi::node_element) clips_[clip.attribute("name").value()] = clip;
    return true;
}

bool VffResource::restore(const std::string& name, ContainerReader& reader, std::string* error) {
    if (reader.pageCount() != atlases_.size())
        return fail(error, name + ": the file now has " + std::to_string(reader.pageCount()) + " atlas pages, " +
                               std::to_string(atlases_.size()) + " were loaded before");
    for (size_t k = 0; k < atlases_.size(); ++k) {
        const auto& region = atlases_[k]->texture()->root().region();
        const auto& bitmap = reader.pageBitmap(k);
        if (int(region.width) != bitmap.width || int(region.height) != bitmap.height)
            return fail(error, name + ": atlas page " + std::to_string(k) + " is now " + std::to_string(bitmap.width) + " x " +
                                   std::to_string(bitmap.height) + ", it was " + std::to_string(int(region.width)) + " x " +
                                   std::to_string(int(region.height)));
    }
    for (size_t k = 0; k < atlases_.size(); ++k) {
        atlases_[k]->texture()->refill(std::move(reader.pageBitmap(k)));
        reader.pageBitmap(k).release();
        Debug::LOG("Memory check point " + platform::script::numberToString(platform::Device::privateMemoryMB()));
    }
    return true;
}

std::shared_ptr<VffClip> VffResource::getInstance(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    return buildClip(it->second);
}

std::shared_ptr<VffClip> VffResource::buildClipByName(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    return buildClip(it->second);
}

std::shared_ptr<VffClip> VffResource::buildClip(pugi::xml_node clipElement) {
    if (!clipElement || !mainXml_) return nullptr;
    std::string name = clipElement.attribute("name").value();
    // The load refuses such files; this keeps a hand-made document from recursing for ever.
    if (std::find(building_.begin(), building_.end(), name) != building_.end())
        throw std::runtime_error(url_ + ": clip \"" + name + "\" contains itself");
    building_.push_back(name);
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{building_};
    return VffClip::create(mainXml_, clipElement, this);
}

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
    life_.reset();
    for (auto& a : atlases_) a->dispose();
    atlases_.clear();
    clips_.clear();
    mainXml_.reset();
    BaseResource::dispose();
}

} // namespace pellix
