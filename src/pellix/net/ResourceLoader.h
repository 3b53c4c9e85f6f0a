#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/Http.h"
#include "platform/LivenessToken.h"
#include "platform/display/Bitmap.h"

namespace pellix {

// Loads one file: text, bytes or a decoded picture. A relative path is read from the
// application directory (it must stay inside it); an http or https address is fetched; any
// other address is refused. Progress, completion and failure arrive later from the main loop,
// never inside load(): "loadprogress" (data: double fraction), "resourceeventloadcomplete",
// and "resourceeventloaderror" (data: std::string naming the address and the fault).
class ResourceLoader : public platform::EventDispatcher {
public:
    static constexpr const char* LOADER_TYPE_TEXT = "loadertypetext";
    static constexpr const char* LOADER_TYPE_BINARY = "loadertypebinary";
    static constexpr const char* LOADER_TYPE_IMAGE = "loadertypeimage";

    explicit ResourceLoader(std::string url = "", std::string loadType = LOADER_TYPE_TEXT);
    ~ResourceLoader() override;

    // A non-empty argument replaces the stored one; starts the load (a load under way is dropped).
    void load(const std::string& loadType = LOADER_TYPE_TEXT, const std::string& url = "");
    // Text or bytes of a finished text or binary load.
    const std::string& getContent() const { return content_; }
    std::string takeContent() { return std::move(content_); }
    // The picture of a finished image load.
    platform::Bitmap& getBitmap() { return bitmap_; }
    // Stops a load under way and drops the content.
    void unloadAndStop();

    const std::string& url() const { return url_; }
    const std::string& loadType() const { return loadType_; }
    bool isLoading() const { return loading_; }
    const std::string& error() const { return error_; }

    // Whether an address may be loaded at all: http, https, or a relative path that stays
    // inside the application directory.
    static bool isAllowedAddress(const std::string& url);
    static bool isWebAddress(const std::string& url);

private:
    void finish(uint64_t generation, bool ok, std::string bytes, const std::string& why);

    std::string url_;
    std::string loadType_;
    std::string content_;
    platform::Bitmap bitmap_;
    std::string error_;
    int64_t startMs_ = 0;
    bool loading_ = false;
    uint64_t generation_ = 0;
    platform::HttpRequestId request_ = 0;
    platform::LivenessToken life_;
};

} // namespace pellix
