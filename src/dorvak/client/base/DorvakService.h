#pragma once
#include <string>

namespace dorvak {

class Dorvak;

// Base of every service of the client: the root it belongs to and the service addresses.
class DorvakService {
public:
    explicit DorvakService(Dorvak* parent) : parent_(parent) {}
    virtual ~DorvakService() = default;
    Dorvak* parent() const { return parent_; }

    // The start-up table's "dv_services_url" when present and non-empty, else "services/".
    std::string serviceBase() const;
    // Base, endpoint, "/" and the resource percent-encoded.
    std::string relativeUrl(const std::string& endpoint, const std::string& resource = "") const;
    // Keeps ASCII letters, digits and @ * _ + - . /; every other byte becomes %XX.
    static std::string escapeResource(const std::string& resource);

private:
    Dorvak* parent_;
};

} // namespace dorvak
