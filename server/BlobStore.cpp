#include "BlobStore.h"

#include <cctype>

#include "ServerDatabase.h"
#include "ServerSecrets.h"
#include "SqlTransaction.h"
#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "platform/Codec.h"
#include "platform/Text.h"

namespace gameserver {

BlobStore::BlobStore(ServerDatabase& db, size_t maxBlobSize) : db_(db), maxBlobSize_(maxBlobSize) {}

std::string BlobStore::newVersion() { return ServerSecrets::randomHex(12); }

std::optional<BlobStore::Blob> BlobStore::find(const std::string& qid, const std::string& type) {
    auto st = db_.prepare("SELECT data, cas, md5, mtime FROM blobs WHERE qid = ?1 AND type = ?2");
    st.bindText(1, qid).bindText(2, type);
    if (!st.step()) return std::nullopt;
    return Blob{st.blob(0), st.text(1), st.text(2), st.integer(3)};
}

std::string BlobStore::store(const std::string& qid, const std::string& type, const std::string& data, int64_t now) {
    std::string cas = newVersion();
    auto st = db_.prepare(
        "INSERT INTO blobs(qid, type, data, cas, md5, mtime) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT(qid, type) DO UPDATE SET data = excluded.data, cas = excluded.cas, md5 = excluded.md5, "
        "mtime = excluded.mtime");
    st.bindText(1, qid).bindText(2, type).bindBlob(3, data).bindText(4, cas).bindText(5, platform::md5Hex(data));
    st.bindInt(6, now);
    st.run();
    return cas;
}

bool BlobStore::versionMatches(const std::optional<Blob>& current, const std::optional<std::string>& ifMatch) {
    if (!current) return !ifMatch;              // create only without a version
    return ifMatch && *ifMatch == current->cas; // an existing blob needs its version
}

std::map<std::string, BlobStore::Blob> BlobStore::read(const std::string& qid, const std::vector<std::string>& types) {
    SqlTransaction tx(db_, false);
    std::map<std::string, Blob> out;
    for (const auto& t : types)
        if (auto b = find(qid, t)) out.emplace(t, std::move(*b));
    return out;
}

BlobStore::Outcome BlobStore::save(const std::string& qid, const std::string& type, const std::string& data,
                                   const std::optional<std::string>& ifMatch, int64_t now) {
    SqlTransaction tx(db_);
    auto current = find(qid, type);
    if (!versionMatches(current, ifMatch))
        return {409, "",
                current ? (ifMatch ? "version mismatch" : "blob exists; save needs If-Match")
                        : "no such blob to replace"};
    Outcome out{0, store(qid, type, data, now), ""};
    tx.commit();
    return out;
}

BlobStore::Outcome BlobStore::patch(const std::string& qid, const std::string& type, const std::string& patch,
                                    const std::optional<std::string>& ifMatch, const std::string& checksum,
                                    int64_t now) {
    SqlTransaction tx(db_);
    auto current = find(qid, type);
    if (!current || !versionMatches(current, ifMatch))
        return {409, "", current ? "version mismatch" : "no blob to patch"};
    auto applied = dorvak::PatchApplier::apply(current->data, patch, maxBlobSize_);
    if (!applied.ok) return {412, "", applied.error};
    const std::string want = platform::text::toLower(checksum);
    if (platform::md5Hex(applied.blob) != want) return {412, "", "patched blob does not match X-Blob-Checksum"};
    Outcome out{0, store(qid, type, applied.blob, now), ""};
    tx.commit();
    return out;
}

BlobStore::Outcome BlobStore::saveAll(const std::string& qid, const std::map<std::string, Write>& writes, int64_t now,
                                      std::map<std::string, std::string>* versions) {
    SqlTransaction tx(db_);
    for (const auto& [type, w] : writes)
        if (!versionMatches(find(qid, type), w.ifMatch)) return {409, "", "version mismatch on " + type};
    std::map<std::string, std::string> made;
    for (const auto& [type, w] : writes)
        made[type] = store(qid, type, w.data, now);
    tx.commit();
    if (versions) *versions = std::move(made);
    return {0, "", ""};
}

} // namespace gameserver
