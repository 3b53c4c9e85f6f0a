/*
 * Turns one address into content or a picture. load() drops the previous result, then either sends
 * an HTTP request or posts a file read to the main loop; both routes end in finish(), which stores
 * the result and dispatches the events. Each load carries a generation number that starting and
 * stopping raise, so a late answer no longer matches and is ignored. The liveness watch covers the
 * other case, a loader destroyed before its callback runs.
 */
#include "pellix/net/ResourceLoader.h"

#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "platform/Address.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"

namespace pellix {

ResourceLoader::ResourceLoader(std::string url, std::string loadType)
    : url_(std::move(url)), loadType_(loadType.empty() ? LOADER_TYPE_TEXT : std::move(loadType)) {}

ResourceLoader::~ResourceLoader() { unloadAndStop(); }

bool ResourceLoader::isWebAddress(const std::string& url) { return platform::address::isWebAddress(url); }

bool ResourceLoader::isAllowedAddress(const std::string& url) {
    if (isWebAddress(url)) return true;
    // Any other scheme (file:, data:, ...) is refused; so is a path leaving the folder.
    if (url.find(':') != std::string::npos) return false;
    return platform::Storage::assetPath(url).has_value();
}

void ResourceLoader::load(const std::string& loadType, const std::string& url) {
    if (!url.empty()) url_ = url;
    if (!loadType.empty()) loadType_ = loadType;
    // Must come before loading_ is set, since stopping clears it. On a new loader generation_ goes
    // from 0 to 1 here and to 2 below, so the callbacks of this first load carry 2.
    unloadAndStop();
    loading_ = true;
    error_.clear();
    uint64_t generation = ++generation_;
    auto& loop = platform::MainLoop::instance();
    startMs_ = loop.nowMs();
    Debug::LOG("Load Start (" + std::to_string(startMs_) + ") : " + url);
    auto life = life_.watch();

    if (isWebAddress(url_)) {
        platform::HttpRequest req;
        req.url = url_;
        request_ =
            platform::HttpClient::instance().send(req, [this, life, generation](const platform::HttpResponse& r) {
                // Tested before any member is touched, because the loader may be gone.
                if (life.expired()) return;
                // Cleared before finish(), so a listener that unloads does not cancel a request
                // that has already answered.
                request_ = 0;
                if (r.ok())
                    finish(generation, true, r.body, "");
                else
                    finish(generation, false, "",
                           r.error.empty() ? "the server answered " + std::to_string(r.status) : r.error);
            });
        return;
    }

    // A copy, so the posted read keeps this load's address even if url_ is replaced before it
    // runs.
    std::string address = url_;
    loop.post([this, life, generation, address] {
        if (life.expired()) return;
        if (address.find(':') != std::string::npos) {
            finish(generation, false, "", "only http and https addresses or asset paths can be loaded");
            return;
        }
        auto path = platform::Storage::assetPath(address);
        if (!path) {
            finish(generation, false, "", "the path is not a relative path inside the application directory");
            return;
        }
        std::string why;
        auto bytes = platform::Storage::readFile(*path, &why);
        if (!bytes)
            finish(generation, false, "", why.empty() ? "the file cannot be read" : why);
        else
            finish(generation, true, std::move(*bytes), "");
    });
}

void ResourceLoader::finish(uint64_t generation, bool ok, std::string bytes, const std::string& why) {
    // Accepts one answer per load, and only while that load is still the current one.
    if (generation != generation_ || !loading_) return;
    loading_ = false;
    std::string fault = why;
    if (ok && loadType_ == LOADER_TYPE_IMAGE) {
        try {
            bitmap_ = platform::BitmapIO::decode(bytes, url_);
        } catch (const std::exception& e) {
            // A picture that cannot be decoded ends as a load error, like a file that cannot be
            // read.
            ok = false;
            fault = e.what();
        }
    } else if (ok) {
        content_ = std::move(bytes);
    }
    if (!ok) {
        error_ = "Cannot load " + url_ + ": " + fault;
        ResourceEvent ev(ResourceEvent::LOAD_ERROR, false, error_);
        dispatchEvent(ev);
        return;
    }
    auto life = life_.watch();
    ResourceEvent progress(ResourceEvent::LOAD_PROGRESS, false, 1.0);
    dispatchEvent(progress);
    // A progress listener may have destroyed the loader or started another load; the old load must
    // not announce completion in either case.
    if (life.expired() || generation != generation_) return;
    ResourceEvent complete(ResourceEvent::LOAD_COMPLETE);
    dispatchEvent(complete);
    if (life.expired()) return;
    int64_t now = platform::MainLoop::instance().nowMs();
    Debug::LOG("Loading " + url_ + " Completed (" + std::to_string(now) + ") - took " + std::to_string(now - startMs_));
}

void ResourceLoader::unloadAndStop() {
    // A posted file read is not cancelled like a request; the raised number is what makes finish()
    // ignore it.
    ++generation_;
    loading_ = false;
    if (request_) {
        platform::HttpClient::instance().cancel(request_);
        request_ = 0;
    }
    // Swapping with a temporary gives the buffer back, where clear() may keep its capacity.
    std::string().swap(content_);
    bitmap_.release();
}

} // namespace pellix
