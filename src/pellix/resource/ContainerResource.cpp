/*
 * Turns the bytes of a packed container into texture atlases whose pixels are decoded later, when
 * drawn. load() and loadFromBytes() both end in decode(), which indexes the container, prepares
 * one page source per bitmap and then hands over to firstLoad() or, once a decode has succeeded,
 * to restore(). sources_ carries the page sources from decode() to makeAtlases() and restore(), so
 * those two work only while a decode is under way. On a restore the textures stay the same objects
 * and just get new sources.
 */
#include "pellix/resource/ContainerResource.h"

#include <algorithm>
#include <cctype>

#include "pellix/debug/Debug.h"
#include "pellix/net/ResourceLoader.h"
#include "pellix/resource/ContainerPageSource.h"
#include "platform/Device.h"
#include "platform/ScriptValue.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace pellix {

// The extension is kept as a pointer, not copied, so the string passed in must outlive the
// resource; a literal does.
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
    // The path is lower-cased but the extension is not, so the extension has to be given in lower
    // case. It may stand anywhere in the path: ".ani" is found in "a/B.ANI" and in "b.ani?x=1".
    if (platform::text::toLower(url_).find(extension_) == std::string::npos) {
        Debug::WARN("Incorrect animation file extension!");
        return false;
    }
    if (isDisposed()) return false;
    loadStarted();
    // The pages are read again from the same file when they are drawn.
    const std::string file = platform::Storage::assetPath(url_).value_or("");
    // decode() gets both the bytes, for the table and XML, and the file path, from which pages are
    // read later. An empty path makes it keep the bytes instead.
    loadFile(url_, ResourceLoader::LOADER_TYPE_BINARY,
             [this, file](std::string bytes, std::string& why) { return decode(url_, bytes, file, &why); });
    return true;
}

void ContainerResource::onContextRestore() {
    lostContext_ = true;
    load();
}

bool ContainerResource::loadFromBytes(const std::string& name, const std::string& bytes, std::string* error) {
    return decode(name, bytes, "", error);
}

bool ContainerResource::decode(const std::string& name, const std::string& bytes, const std::string& file,
                               std::string* error) {
    if (isDisposed()) return fail(error, name + ": the resource is disposed");
    ContainerReader reader;
    if (!reader.readIndex(name, bytes, error)) return false;
    std::shared_ptr<const std::string> held;
    // One shared copy serves all pages, and it lives as long as a page source refers to it. A
    // container without pages needs no copy.
    if (file.empty() && reader.pageCount() > 0) held = std::make_shared<const std::string>(bytes);
    // The sources must be complete before firstLoad() or restore() runs, since both look them up
    // by page number.
    sources_.clear();
    for (size_t k = 0; k < reader.pageCount(); ++k) {
        const auto& e = reader.pageEntry(k);
        if (held)
            sources_.push_back(std::make_shared<ContainerPageSource>(name, k, held, e.where, e.width, e.height));
        else
            sources_.push_back(
                std::make_shared<ContainerPageSource>(name, k, file, reader.fileLength(), e.where, e.width, e.height));
    }
    // decoded_ changes only on success. A failed first load is therefore tried again as a first
    // load, while a failed restore leaves the next decode a restore.
    bool ok = decoded_ ? restore(name, reader, error) : firstLoad(name, reader, error);
    sources_.clear();
    if (ok) {
        decoded_ = true;
        lastError_.clear();
    }
    return ok;
}

size_t ContainerResource::releasePixels() {
    size_t bytes = 0;
    for (auto& a : atlases_)
        if (a->texture()) bytes += a->texture()->releasePixels();
    return bytes;
}

// Builds into a local list and assigns `atlases` only at the end, so the caller's list is
// unchanged on failure. Must be called from within firstLoad(), while sources_ is filled;
// otherwise at(k) throws for the first page and the call fails.
bool ContainerResource::makeAtlases(const std::string& name, ContainerReader& reader,
                                    std::vector<std::shared_ptr<platform::TextureAtlas>>& atlases, std::string* error) {
    std::vector<std::shared_ptr<platform::TextureAtlas>> made;
    try {
        for (size_t k = 0; k < reader.pageCount(); ++k) {
            pageStep(PageStep::BeforeTexture);
            const auto& e = reader.pageEntry(k);
            auto texture = platform::Texture::fromSource(e.width, e.height, sources_.at(k));
            pageStep(PageStep::TextureMade);
            pageStep(PageStep::BitmapReleased);
            made.push_back(std::make_shared<platform::TextureAtlas>(texture, reader.pageDescriptionText(k),
                                                                    name + " atlas " + std::to_string(k)));
        }
    } catch (const std::exception& e) {
        // The atlases already made are disposed here, because the caller never gets to see them.
        for (auto& a : made) a->dispose();
        return fail(error, name + ": " + e.what());
    }
    atlases = std::move(made);
    return true;
}

// Compares the page count and every page size first and refills only afterwards, so a file that
// changed is refused before a texture is touched. For example, with 3 atlases loaded, a file of 5
// entries has (5 - 1) / 2 = 2 pages and is refused.
bool ContainerResource::restore(const std::string& name, ContainerReader& reader, std::string* error) {
    if (reader.pageCount() != atlases_.size())
        return fail(error, name + ": the file now has " + std::to_string(reader.pageCount()) + " atlas pages, " +
                               std::to_string(atlases_.size()) + " were loaded before");
    for (size_t k = 0; k < atlases_.size(); ++k) {
        const auto& region = atlases_[k]->texture()->root().region();
        const auto& page = reader.pageEntry(k);
        if (int(region.width) != page.width || int(region.height) != page.height)
            return fail(error, name + ": atlas page " + std::to_string(k) + " is now " + std::to_string(page.width) +
                                   " x " + std::to_string(page.height) + ", it was " +
                                   std::to_string(int(region.width)) + " x " + std::to_string(int(region.height)));
    }
    // Decoded again when drawn next.
    for (size_t k = 0; k < atlases_.size(); ++k) {
        atlases_[k]->texture()->refill(sources_.at(k));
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
