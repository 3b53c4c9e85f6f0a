#pragma once
#include <string>

namespace pondaro {

// The store economy of one login's social-network id; the economy calls come with the SDK layer.
class StoreManager {
public:
    explicit StoreManager(std::string snId) : snId_(std::move(snId)) {}
    const std::string& snId() const { return snId_; }

private:
    std::string snId_;
};

} // namespace pondaro
