#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "pellix/resource/BaseResource.h"

namespace pellix {

// A JSON data file. The text is kept after loading and decoded anew by every getData() call,
// so each caller works on its own copy. Line and block comments are allowed (the shipped data
// files carry them). Text that is not JSON ends the load with "resourceeventloaderror".
class JsonResource : public BaseResource {
public:
    explicit JsonResource(std::string path, bool checkVersion = false, std::string remotePath = "");

    bool load() override;
    // A fresh decode of the text (null before loading).
    nlohmann::json getData() const;
    // The same with the keys in file order.
    nlohmann::ordered_json getOrderedData() const;
    const std::string& text() const { return text_; }
    const std::string& path() const { return path_; }
    void dispose() override;

private:
    std::string path_;
    std::string remotePath_;
    std::string text_;
};

} // namespace pellix
