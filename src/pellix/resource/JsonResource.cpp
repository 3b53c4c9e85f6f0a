/*
 * Checks JSON text as the file arrives and stores it undecoded, so a syntax fault surfaces during
 * loading and the cost of parsing falls on each getter call. The getters read only the stored text
 * and give null while it is empty.
 */
#include "pellix/resource/JsonResource.h"

#include <nlohmann/json.hpp>

#include "pellix/net/ResourceLoader.h"
#include "platform/JsonWriter.h"

namespace pellix {

JsonResource::JsonResource(std::string path, bool checkVersion, std::string remotePath)
    : path_(std::move(path)), remotePath_(std::move(remotePath)) {
    this->checkVersion = checkVersion;
}

bool JsonResource::load() {
    if (isDisposed()) return false;
    loadFile(path_, ResourceLoader::LOADER_TYPE_TEXT, [this](std::string text, std::string& why) {
        // Checked here, decoded only when asked for.
        const std::string fault = platform::jsonDocumentFault(text, true);
        if (!fault.empty()) {
            why = path_ + ": " + fault;
            return false;
        }
        text_ = std::move(text);
        return true;
    });
    // True says only that the object was not disposed; a bad document is reported by the callback,
    // which returns false with the reason in why.
    return true;
}

nlohmann::json JsonResource::getData() const {
    if (text_.empty()) return nullptr;
    return platform::parseJsonOrDiscarded(text_, true);
}

nlohmann::ordered_json JsonResource::getOrderedData() const {
    if (text_.empty()) return nullptr;
    return platform::parseOrderedJsonOrDiscarded(text_, true);
}

void JsonResource::dispose() {
    if (isDisposed()) return;
    BaseResource::dispose();
}

} // namespace pellix
