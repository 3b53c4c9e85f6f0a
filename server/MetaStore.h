#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gameserver {

class ServerDatabase;
class SqlConnection;

// One record of named fields per player, under a version.
class MetaStore {
public:
    struct Record {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        std::string cas; // empty: no record yet
    };
    struct Outcome {
        int error = 0; // 0 or 409
        std::string cas;
    };

    explicit MetaStore(ServerDatabase& db);

    Record get(const std::string& qid);
    // Merges `fields` into the record. With ifMatch the stored version must be that one; without,
    // the update goes on top of whatever is stored (the client sends none until it knows one).
    Outcome update(const std::string& qid, const nlohmann::ordered_json& fields,
                   const std::optional<std::string>& ifMatch);

private:
    static Record find(SqlConnection& c, const std::string& qid);
    ServerDatabase& db_;
};

} // namespace gameserver
