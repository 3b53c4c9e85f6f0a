/*
 * Keeps one JSON object per qid in the meta table, beside a version string. Reads and updates
 * share one lookup, which an update runs inside its write transaction, so that the version check,
 * the merge and the upsert see the same row.
 */
#include "MetaStore.h"

#include "BlobStore.h"
#include "ServerDatabase.h"
#include "platform/JsonWriter.h"

namespace gameserver {

MetaStore::MetaStore(ServerDatabase& db) : db_(db) {}

MetaStore::Record MetaStore::find(SqlConnection& c, const std::string& qid) {
    auto st = c.prepare("SELECT fields, cas FROM meta WHERE qid = ?1");
    st.bindText(1, qid);
    Record r;
    if (!st.step()) return r;
    auto parsed = platform::parseJsonStrict(st.text(0));
    // Text that isn't a JSON object leaves fields as the empty object, so update() can assign by
    // key.
    if (parsed && parsed->is_object()) r.fields = *parsed;
    r.cas = st.text(1);
    return r;
}

MetaStore::Record MetaStore::get(const std::string& qid) {
    return db_.read([&](SqlConnection& c) { return find(c, qid); });
}

MetaStore::Outcome MetaStore::update(const std::string& qid, const nlohmann::ordered_json& fields,
                                     const std::optional<std::string>& ifMatch) {
    const std::string cas = BlobStore::newVersion();
    return db_.write([&](SqlTransaction& tx) -> Outcome {
        Record r = find(tx.connection(), qid);
        if (ifMatch && *ifMatch != r.cas) return {409, r.cas};
        // A shallow merge: stored {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}. Nested objects
        // are replaced whole, and a null is stored.
        for (auto it = fields.begin(); it != fields.end(); ++it) r.fields[it.key()] = it.value();
        auto st = tx.prepare("INSERT INTO meta(qid, fields, cas) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(qid) DO UPDATE SET fields = excluded.fields, "
                             "cas = excluded.cas");
        st.bindText(1, qid).bindText(2, platform::writeJson(r.fields)).bindText(3, cas).run();
        tx.commit();
        return {0, cas};
    });
}

} // namespace gameserver
