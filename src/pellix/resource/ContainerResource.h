#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/RestoreableResource.h"
#include "platform/display/PixelSource.h"
#include "platform/display/TextureAtlas.h"

namespace pellix {

// A resource read from one packed container: atlas pages, then a main XML that each kind reads
// its own way. A load reads the container's table and XML entries; each page's pixels are
// decoded from the file when the page is first drawn, straight into the painter, and again
// after they were let go of (releasePixels(), a scene switch) or the graphics context was lost.
// After a lost context the file is read again and the page textures are refilled in place, so
// everything made from them keeps working.
class ContainerResource : public RestoreableResource {
public:
    // False (with the warning "Incorrect animation file extension!") for a path without the
    // kind's extension; else starts reading the file and answers true. Ends with
    // "resourceeventloadcomplete", or "resourceeventloaderror" naming the file.
    bool load() override;
    void onContextRestore() override;
    // Reads a whole container held in memory (its pages are decoded from a copy of the bytes):
    // the first time it builds the atlases and what the kind makes of the main XML; after
    // onContextRestore it refills the existing textures. Nothing changes when it fails; the
    // error names `name`. Sends no event.
    bool loadFromBytes(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    // Every page lets go of its pixels, to decode them again when drawn; answers the bytes.
    size_t releasePixels();
    // Disposes the atlases, then the loader.
    void dispose() override;

    const std::string& url() const { return url_; }
    const std::vector<std::shared_ptr<platform::TextureAtlas>>& atlases() const { return atlases_; }
    bool isRestoring() const { return lostContext_; }

protected:
    // The steps of making or refilling a page texture, for the memory log lines.
    enum class PageStep { BeforeTexture, TextureMade, BitmapReleased, Refilled };

    ContainerResource(std::string url, const char* extension);

    // The first decode; may keep nothing when it fails.
    virtual bool firstLoad(const std::string& name, ContainerReader& reader, std::string* error) = 0;
    // When load() starts reading the file.
    virtual void loadStarted() {}
    virtual void pageStep(PageStep) {}

    // One atlas per page, in page order; on failure none is kept and the error names `name`.
    bool makeAtlases(const std::string& name, ContainerReader& reader,
                     std::vector<std::shared_ptr<platform::TextureAtlas>>& atlases, std::string* error);
    static bool fail(std::string* error, const std::string& text);
    static std::string memoryMB();

    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases_;

private:
    // `file` is where the bytes came from (empty: keep a copy of them for the pages).
    bool decode(const std::string& name, const std::string& bytes, const std::string& file, std::string* error);
    bool restore(const std::string& name, ContainerReader& reader, std::string* error);

    // The page sources of the decode under way, in page order.
    std::vector<std::shared_ptr<const platform::PixelSource>> sources_;
    std::string url_;
    const char* extension_;
    bool lostContext_ = false;
    bool decoded_ = false;
};

} // namespace pellix
