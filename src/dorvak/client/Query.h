#pragma once
#include "dorvak/client/IQuery.h"
#include "dorvak/client/base/MetaQueryService.h"

namespace dorvak {

// Graph query statements, run by the meta-query server.
class Query : public MetaQueryService, public IQuery {
public:
    explicit Query(Dorvak* parent) : MetaQueryService(parent) {}
    bool init() override { return initServer(); }
    void userGraphQuery(const std::string& graphType, const std::string& statement,
                        ResultCallback cb = nullptr) override;
};

} // namespace dorvak
