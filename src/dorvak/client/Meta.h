#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dorvak/client/IMeta.h"
#include "dorvak/client/base/MetaQueryService.h"

namespace dorvak {

// The player's meta record of named fields under a version. One update is under way at a
// time; updates asked for meanwhile are merged into one pending update.
class Meta : public MetaQueryService, public IMeta {
public:
    explicit Meta(Dorvak* parent) : MetaQueryService(parent) {}
    bool init() override { return initServer(); }
    void userUpdateMeta(const nlohmann::ordered_json& fields, ResultCallback cb = nullptr) override;
    void userGetMeta(ResultCallback cb = nullptr) override;

    const std::optional<std::string>& cas() const { return m_cas; }
    bool updating() const { return m_updating; }
    bool pending() const { return m_pending; }

private:
    void queueUpdate(const nlohmann::ordered_json& fields, ResultCallback cb);
    void issuePendingUpdate();
    void onUpdateAnswer(const nlohmann::ordered_json& envelope);
    void onUpdateFailure(const nlohmann::ordered_json& envelope);
    void answerAll(const nlohmann::ordered_json& status, const nlohmann::ordered_json& result);

    std::optional<std::string> m_cas;
    bool m_updating = false;
    bool m_pending = false;
    nlohmann::ordered_json m_fields = nlohmann::ordered_json::object();
    std::vector<ResultCallback> m_updating_cb;
    std::vector<ResultCallback> m_pending_cb;
};

} // namespace dorvak
