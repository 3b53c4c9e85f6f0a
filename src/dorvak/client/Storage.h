#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "dorvak/client/ILocalStorage.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/DorvakService.h"

namespace dorvak {

// Per-user blobs with compare-and-set versions, a local copy cache, deltas and friend blobs.
//
// Cache records of one blob type T: "T:pristine" (the server version local changes rest on),
// "T:latest" (the newest server version seen), "T:<cas>" (a copy of that version) and
// "T:<cas>+dirty" (a local change on that base: made offline, kept before a save leaves, or kept
// by keepLocalCopy while the upload waits) and "T:<cas>+sent" (the MD5 of a save on that base
// whose answer has not come), "T:unsettled" (the device's copy from a conflict until the game's
// copy on the server's version is kept). Only copies named by the pristine or the latest record
// are kept.
class Storage : public DorvakService, public IStorage {
public:
    explicit Storage(Dorvak* parent) : DorvakService(parent) {}

    bool init() override { return true; }
    void getUserBlobs(const std::vector<std::string>& types, BlobsCallback cb) override;
    void saveUserBlob(const std::string& type, const std::string& blob, std::optional<std::string> cas, SaveCallback cb,
                      MergeCallback merge = nullptr) override;
    void saveUserBlobs(const std::map<std::string, BlobSave>& blobs, SaveBlobsCallback cb) override;
    platform::WriteResult keepLocalCopy(const std::string& type, const std::string& blob,
                                        std::optional<std::string> cas) override;
    void multisetUserBlobs(const std::map<std::string, BlobSave>& blobs, MultisetCallback cb) override;
    void getUserDeltas(DeltasCallback cb, std::optional<std::string> type = std::nullopt) override;
    void deleteUserDeltas(const std::vector<std::string>& ids, DeleteCallback cb) override;
    void addFriendDelta(const std::string& friendId, const std::string& delta, const std::string& type,
                        AddDeltaCallback cb) override;
    void getFriendBlob(const std::string& friendId, const std::vector<std::string>& types, BlobsCallback cb) override;
    void getFriendDeltas(const std::string& friendId, DeltasCallback cb,
                         std::optional<std::string> type = std::nullopt) override;

    // The root's local copy store; made at first use, named "dorvak-" and the token's player id
    // reduced to safe characters. Throws without a token.
    ILocalStorage& cache();

    static std::string pristineKey(const std::string& type) { return type + ":pristine"; }
    static std::string latestKey(const std::string& type) { return type + ":latest"; }
    static std::string copyKey(const std::string& type, const std::string& cas) { return type + ":" + cas; }
    static std::string dirtyKey(const std::string& type, const std::string& base) {
        return type + ":" + base + "+dirty";
    }
    // The MD5 of the bytes a save on that base sent, until its answer comes.
    static std::string sentKey(const std::string& type, const std::string& base) { return type + ":" + base + "+sent"; }
    // The device's own copy after a conflict, until a copy on the server's version replaces it.
    static std::string unsettledKey(const std::string& type) { return type + ":unsettled"; }
    // The delta query body for a type argument.
    static nlohmann::ordered_json queryBody(const std::optional<std::string>& type);

private:
    struct Copy {
        std::string value;
        nlohmann::ordered_json header;
    };
    std::optional<Copy> readCopy(const std::string& key);
    void writeCopy(const std::string& key, const std::string& value, const nlohmann::ordered_json& header);
    std::optional<std::string> readCas(const std::string& key);
    void dropVersion(const std::string& type, const std::string& cas);
    // A read found version `cas` holding `value`: when those are the bytes this device sent on
    // the pristine version without hearing back, that version becomes the pristine one and the
    // local change made since moves onto it.
    void adoptOwnSave(const std::string& type, const std::string& cas, const std::string& value);
    static nlohmann::ordered_json newHeader(const std::string& blob);
    void offlineRead(const std::vector<std::string>& types, const BlobsCallback& cb);
    // Where a local change on `base` goes: the dirty copy on the pristine version (the pristine
    // record moving to `base` when that is the latest version seen). Unchanged when the cache
    // already holds these bytes there; UnknownBase when it holds neither version (after a
    // conflict, which the server's copy settles).
    enum class Placed { Unchanged, Written, UnknownBase };
    Placed placeDirtyCopy(const std::string& type, const std::string& blob, const std::optional<std::string>& base);
    void keepDirtyCopy(const std::string& type, const std::string& blob, const std::optional<std::string>& base);
    void offlineSave(const std::string& type, const std::string& blob, const std::optional<std::string>& base,
                     const SaveCallback& cb);
    void onSaveAnswer(const std::string& type, const std::string& blob, const std::optional<std::string>& base,
                      const nlohmann::ordered_json& env, const SaveCallback& cb, const MergeCallback& merge);
    void mergeAfterConflict(const std::string& type, const std::string& blob, const SaveCallback& cb,
                            const MergeCallback& merge);
    // A copy a conflict of an earlier run left (the game was killed before its rebuild was kept)
    // becomes a change on no version: answered in place of the server's copy, its save meets
    // that copy in a conflict again and the game rebuilds on it.
    void resumeUnsettled(const std::string& type);
    // A copy placed on a server version again: the copy kept since the conflict has served.
    void settled(const std::string& type);

    // Types whose save met a conflict in this run: their reads answer the server's copy, which
    // the game rebuilds on, while the device's copy waits in the unsettled record for a kill.
    std::set<std::string> conflicted_;
    // Types whose copy this run keeps on the device (keepLocalCopy, or a copy resumed from an
    // unsettled one): only those keep an unsettled copy. Another account's copy, saved through a
    // client of its own during a merge, is the server's business alone.
    std::set<std::string> ownCopy_;
    void queryDeltas(const std::string& operation, const std::string& url, bool own,
                     const std::optional<std::string>& type, DeltasCallback cb);
};

} // namespace dorvak
