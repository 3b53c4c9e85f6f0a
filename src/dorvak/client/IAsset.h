#pragma once

namespace dorvak {

// Not provided by this client.
class IAsset {
public:
    virtual ~IAsset() = default;
    virtual bool init() = 0;
};

} // namespace dorvak
