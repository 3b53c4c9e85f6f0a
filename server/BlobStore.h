#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

class ServerDatabase;
class SqlConnection;

// Per-player blobs with compare-and-set versions. Each version text is new and opaque.
class BlobStore {
public:
    struct Blob {
        std::string data;
        std::string cas;
        std::string md5;
        int64_t mtime = 0;
    };
    struct Outcome {
        int error = 0; // 0, 409 (version) or 412 (patch)
        std::string cas;
        std::string message;
    };
    // One entry of a multi-set: the blob and the version it must replace (none: create only).
    struct Write {
        std::string data;
        std::optional<std::string> ifMatch;
    };

    BlobStore(ServerDatabase& db, size_t maxBlobSize);

    std::map<std::string, Blob> read(const std::string& qid, const std::vector<std::string>& types);
    // A save whose ifMatch names the stored version replaces it; one without ifMatch only creates.
    Outcome save(const std::string& qid, const std::string& type, const std::string& data,
                 const std::optional<std::string>& ifMatch, int64_t now);
    // Rebuilds the blob from the stored version and a block-diff patch; the result must have the
    // MD5 `checksum`. Anything that does not fit answers 412 and stores nothing.
    Outcome patch(const std::string& qid, const std::string& type, const std::string& patch,
                  const std::optional<std::string>& ifMatch, const std::string& checksum, int64_t now);
    // All or nothing: one mismatch stores none of them. Gives each type's new version.
    Outcome saveAll(const std::string& qid, const std::map<std::string, Write>& writes, int64_t now,
                    std::map<std::string, std::string>* versions);

    static std::string newVersion();
    // Blobs and deltas are JSON to the game, whose readers refuse nesting past 512 levels: such a
    // copy would be stored and then fail (or worse) on every device. Throws ServiceError 400.
    static void refuseDeepNesting(const std::string& data, const std::string& what);

private:
    static std::optional<Blob> find(SqlConnection& c, const std::string& qid, const std::string& type);
    static std::optional<std::string> findVersion(SqlConnection& c, const std::string& qid, const std::string& type);
    static void store(SqlConnection& c, const std::string& qid, const std::string& type, const std::string& data,
                      const std::string& cas, const std::string& md5, int64_t now);
    static bool versionMatches(const std::optional<std::string>& current, const std::optional<std::string>& ifMatch);

    ServerDatabase& db_;
    size_t maxBlobSize_;
};

} // namespace gameserver
