#pragma once
#include <functional>
#include <memory>
#include <string>

#include "pellix/event/EventManager.h"
#include "pellix/resource/IResource.h"
#include "platform/EventDispatcher.h"

namespace pellix {

class ResourceLoader;

// A file-backed resource: an id, a loaded flag, its own single-file loader and listener book.
// It tells its progress and completion by ResourceEvent ("loadprogress",
// "resourceeventloadcomplete"), and a file it cannot read or decode by "resourceeventloaderror"
// with a text naming the file.
class BaseResource : public platform::EventDispatcher, public IResource {
public:
    BaseResource();
    ~BaseResource() override;

    std::string id;
    bool loaded = false;
    bool checkVersion = false;

    // The base has nothing to load: throws std::logic_error("This is abstract function").
    bool load() override;
    // Unloads and drops the loader, disposes the listener book. Once only.
    void dispose() override;
    bool isDisposed() const { return disposed_; }

    // The fault of the last failed load or restore (empty when none).
    const std::string& lastError() const { return lastError_; }

protected:
    // Records the fault, logs it and sends "resourceeventloaderror".
    void failLoad(const std::string& message);

    // Takes the whole content of a file; answers false with the reason when it cannot be used.
    using ContentHandler = std::function<bool(std::string content, std::string& why)>;
    // Reads one file with this resource's loader (made on first use): progress is passed on,
    // a read that fails ends the load with "resourceeventloaderror", and the content goes to
    // `accept`, whose answer ends the load with "resourceeventloadcomplete" or that error.
    void loadFile(const std::string& path, const char* loaderType, ContentHandler accept);

    std::shared_ptr<ResourceLoader> _resourceLoader;
    std::unique_ptr<EventManager> _em;
    std::string lastError_;

private:
    bool disposed_ = false;
};

} // namespace pellix
