/*
 * Keeps player blobs in one table, a row for each pair of qid and type, and guards changes with a
 * version text. The writing methods make the new version first, then compare the caller's version
 * with the stored one and store the data inside a single write transaction, so two writers holding
 * the same version cannot both succeed. Version conflicts and patches that do not fit come back as
 * an Outcome, while a patched blob nested too deeply leaves as a thrown ServiceError. Reading
 * involves no version check.
 */
#include "BlobStore.h"

#include "ServerDatabase.h"
#include "ServerSecrets.h"
#include "ServiceError.h"
#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "platform/Codec.h"
#include "platform/JsonNesting.h"
#include "platform/JsonWriter.h"
#include "platform/Text.h"

namespace gameserver {

// The database is held by reference, so it must outlive this store.
BlobStore::BlobStore(ServerDatabase& db, size_t maxBlobSize) : db_(db), maxBlobSize_(maxBlobSize) {}

// Random, not derived from the data: saving the same bytes again still changes the version, and a
// caller holding the earlier one is refused.
std::string BlobStore::newVersion() { return ServerSecrets::randomHex(12); }

std::optional<BlobStore::Blob> BlobStore::find(SqlConnection& c, const std::string& qid, const std::string& type) {
    auto st = c.prepare("SELECT data, cas, md5, mtime FROM blobs WHERE qid = ?1 AND type = ?2");
    st.bindText(1, qid).bindText(2, type);
    if (!st.step()) return std::nullopt;
    return Blob{st.blob(0), st.text(1), st.text(2), st.integer(3)};
}

// Fetches the version alone, so that a save does not load the old data just to compare.
std::optional<std::string> BlobStore::findVersion(SqlConnection& c, const std::string& qid, const std::string& type) {
    auto st = c.prepare("SELECT cas FROM blobs WHERE qid = ?1 AND type = ?2");
    st.bindText(1, qid).bindText(2, type);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

void BlobStore::store(SqlConnection& c, const std::string& qid, const std::string& type, const std::string& data,
                      const std::string& cas, const std::string& md5, int64_t now) {
    // Insert and replace are one statement. The conflict clause needs a unique key on (qid, type)
    // in the table, and it overwrites data, version, checksum and time together so that they stay
    // in step.
    auto st = c.prepare("INSERT INTO blobs(qid, type, data, cas, md5, mtime) "
                        "VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                        "ON CONFLICT(qid, type) DO UPDATE SET data = "
                        "excluded.data, cas = excluded.cas, md5 = excluded.md5, "
                        "mtime = excluded.mtime");
    st.bindText(1, qid).bindText(2, type).bindBlob(3, data).bindText(4, cas).bindText(5, md5);
    st.bindInt(6, now);
    st.run();
}

// With nothing stored, no version passes and "a1" fails. With "a1" stored, "a1" passes, while "b2"
// or no version fails.
bool BlobStore::versionMatches(const std::optional<std::string>& current, const std::optional<std::string>& ifMatch) {
    if (!current) return !ifMatch;          // create only without a version
    return ifMatch && *ifMatch == *current; // an existing blob needs its version
}

std::map<std::string, BlobStore::Blob> BlobStore::read(const std::string& qid, const std::vector<std::string>& types) {
    return db_.read([&](SqlConnection& c) {
        std::map<std::string, Blob> out;
        // A type with no row is left out of the map, so callers must look for it rather than
        // expect an empty blob. A type asked for twice appears once.
        for (const auto& t : types)
            if (auto b = find(c, qid, t)) out.emplace(t, std::move(*b));
        return out;
    });
}

// Versions and checksums are made before the write, so the writer thread only
// reads and stores.
BlobStore::Outcome BlobStore::save(const std::string& qid, const std::string& type, const std::string& data,
                                   const std::optional<std::string>& ifMatch, int64_t now) {
    const std::string cas = newVersion();
    const std::string md5 = platform::md5Hex(data);
    return db_.write([&](SqlTransaction& tx) -> Outcome {
        auto current = findVersion(tx.connection(), qid, type);
        // The refusal returns before anything is stored, and the message tells apart a stale
        // version, a missing one and a blob that is not there.
        if (!versionMatches(current, ifMatch))
            return {409, "",
                    current ? (ifMatch ? "version mismatch" : "blob exists; save needs If-Match")
                            : "no such blob to replace"};
        store(tx.connection(), qid, type, data, cas, md5, now);
        tx.commit();
        return {0, cas, ""};
    });
}

void BlobStore::refuseDeepNesting(const std::string& data, const std::string& what) {
    // The scan gives the offset where the nesting passes the limit, or npos if it stays within it.
    const size_t at = platform::JsonNesting::scan(data, 0, platform::kMaxJsonDepth).tooDeepAt;
    if (at != platform::JsonNesting::npos)
        throw ServiceError(codes::BAD_FORMAT, 400,
                           what + " nested deeper than " + std::to_string(platform::kMaxJsonDepth) +
                               " levels at offset " + std::to_string(at));
}

BlobStore::Outcome BlobStore::patch(const std::string& qid, const std::string& type, const std::string& patch,
                                    const std::optional<std::string>& ifMatch, const std::string& checksum,
                                    int64_t now) {
    // Lower-cased once, because this text is both compared with the computed MD5 and stored as the
    // blob's checksum.
    const std::string want = platform::text::toLower(checksum);
    const std::string cas = newVersion();
    return db_.write([&](SqlTransaction& tx) -> Outcome {
        auto current = find(tx.connection(), qid, type);
        // A patch needs a base, so a missing row is refused here even without a version; with a
        // row present, leaving out ifMatch counts as a mismatch.
        if (!current || !versionMatches(current->cas, ifMatch))
            return {409, "", current ? "version mismatch" : "no blob to patch"};
        auto applied = dorvak::PatchApplier::apply(current->data, patch, maxBlobSize_);
        if (!applied.ok) return {412, "", applied.error};
        // Compared before storing, so a patch that applies but yields other bytes than the sender
        // expects leaves the old blob in place.
        if (platform::md5Hex(applied.blob) != want) return {412, "", "patched blob does not match X-Blob-Checksum"};
        refuseDeepNesting(applied.blob, "patched blob"); // rolls the group's part of this back
        store(tx.connection(), qid, type, applied.blob, cas, want, now);
        tx.commit();
        return {0, cas, ""};
    });
}

BlobStore::Outcome BlobStore::saveAll(const std::string& qid, const std::map<std::string, Write>& writes, int64_t now,
                                      std::map<std::string, std::string>* versions) {
    std::map<std::string, std::pair<std::string, std::string>> made; // type: version, md5
    for (const auto& [type, w] : writes) made[type] = {newVersion(), platform::md5Hex(w.data)};
    Outcome out = db_.write([&](SqlTransaction& tx) -> Outcome {
        // All versions are checked before the first store. With two writes where the second is
        // stale, the first is not written either.
        for (const auto& [type, w] : writes)
            if (!versionMatches(findVersion(tx.connection(), qid, type), w.ifMatch))
                return {409, "", "version mismatch on " + type};
        for (const auto& [type, w] : writes)
            store(tx.connection(), qid, type, w.data, made.at(type).first, made.at(type).second, now);
        tx.commit();
        return {0, "", ""};
    });
    // The caller's map may be null and is left untouched on failure. The versions travel through
    // it because the Outcome has room for one, left empty here.
    if (!out.error && versions) {
        versions->clear();
        for (const auto& [type, m] : made) (*versions)[type] = m.first;
    }
    return out;
}

} // namespace gameserver
