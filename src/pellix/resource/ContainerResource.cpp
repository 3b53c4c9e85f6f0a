#include "pellix/resource/ContainerResource.h"

#include <algorithm>
#include <cctype>

#include "pellix/debug/Debug.h"
#include "pellix/net/ResourceLoader.h"
#include "platform/Device.h"
#include "platform/ScriptValue.h"
#include "platform/Text.h"

namespace pellix {

ContainerResource::ContainerResource(std::string url, const char* extension)
    : url_(std::move(url)), extension_(extension) {}

bool ContainerResource::fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string ContainerResource::memoryMB() {
    return platform::script::numberToString(platform::Device::privateMemoryMB());
}

bool ContainerResource::load() {
    if (platform::text::toLower(url_).find(extension_) == std::string::npos) {
        Debug::WARN("Incorrect animation file extension!");
        return false;
    }
    if (isDisposed()) return false;
    loadStarted();
    loadFile(url_, ResourceLoader::LOADER_TYPE_BINARY,
             [this](std::string bytes, std::string& why) { return loadFromBytes(url_, bytes, &why); });
    return true;
}

void ContainerResource::onContextRestore() {
    lostContext_ = true;
    load();
}

bool ContainerResource::loadFromBytes(const std::string& name, const std::string& bytes, std::string* error) {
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

bool ContainerResource::makeAtlases(const std::string& name, ContainerReader& reader,
                                    std::vector<std::shared_ptr<platform::TextureAtlas>>& atlases, std::string* error) {
    std::vector<std::shared_ptr<platform::TextureAtlas>> made;
    try {
        for (size_t k = 0; k < reader.pageCount(); ++k) {
            pageStep(PageStep::BeforeTexture);
            auto texture = platform::Texture::fromBitmap(std::move(reader.pageBitmap(k)));
            pageStep(PageStep::TextureMade);
            reader.pageBitmap(k).release();
            pageStep(PageStep::BitmapReleased);
            made.push_back(std::make_shared<platform::TextureAtlas>(texture, reader.pageDescriptionText(k),
                                                                     name + " atlas " + std::to_string(k)));
        }
    } catch (const std::exception& e) {
        for (auto& a : made) a->dispose();
        return fail(error, name + ": " + e.what());
    }
    atlases = std::move(made);
    return true;
}

bool ContainerResource::restore(const std::string& name, ContainerReader& reader, std::string* error) {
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
        pageStep(PageStep::Refilled);
    }
    return true;
}

void ContainerResource::dispose() {
    if (isDisposed()) return;
    for (auto& a : atlases_) a->dispose();
    atlases_.clear();
    RestoreableResource::dispose();
}

} // namespace pellix
