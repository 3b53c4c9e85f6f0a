#pragma once

namespace dorvak {

// Not provided by this client and called by nothing; its queries are left undeclared.
class IDataService {
public:
    virtual ~IDataService() = default;
    virtual bool init() = 0;
};

} // namespace dorvak
