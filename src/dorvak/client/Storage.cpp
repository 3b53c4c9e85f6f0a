/*
 * Loads and saves blobs by type against the server and keeps copies of them in a local cache. For
 * each type, the pristine record names the version local changes rest on, and the latest record
 * names the newest one seen from the server. A local change is a dirty copy stored under its base
 * version. A save keeps the dirty copy first, sends the bytes with the base as If-Match, then
 * files them under the version the server answers; a conflict goes to a merge callback or clears
 * the records. Deltas, friend blobs and batch saves bypass the cache.
 */
#include "dorvak/client/Storage.h"

#include <cmath>
#include <functional>
#include <memory>

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/ErrorCodes.h"
#include "dorvak/client/base/BatchOperation.h"
#include "dorvak/client/base/BatchRunner.h"
#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/Envelope.h"
#include "dorvak/client/base/PersistentLocalStore.h"
#include "dorvak/client/base/UserOperation.h"
#include "dorvak/client/qcdiffv2/RDiff.h"
#include "platform/Codec.h"
#include "platform/JsonWriter.h"
#include "platform/KeyValueStore.h"
#include "platform/MainLoop.h"
#include "platform/ScriptValue.h"
#include "platform/Storage.h"

namespace dorvak {

using Json = nlohmann::ordered_json;

namespace {

// Marks a version given to callers as "local change on this version"; offlineSave and the reads
// append it, and saveUserBlob and keepLocalCopy strip it again.
const std::string DIRTY = "+dirty";

std::string join(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

std::string stripDirty(std::string cas) {
    // Searches from the start after each cut until no mark is left, so "c4+dirty+dirty" gives "c4"
    // and "null+dirty" gives "null".
    for (size_t at; (at = cas.find(DIRTY)) != std::string::npos;) cas.erase(at, DIRTY.size());
    return cas;
}

// A server version must be usable as part of a cache key without meeting the record names.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool usableCas(const std::string& cas) {
    if (cas.empty() || cas == "pristine" || cas == "latest" || cas == "unsettled") return false;
    // A server version "c7+dirty" would be taken for a local change by the reads, and stripDirty
    // would cut it to "c7", a different version.
    return !endsWith(cas, DIRTY) && !endsWith(cas, "+sent");
}

// The answer's "error", an answer without one counting as badly formed.
int32_t answerCode(const Json& env) { return Envelope::errorOf(env).value_or(ErrorCodes::BAD_FORMAT); }

Json answerStatus(const Json& env) {
    auto msg = Envelope::text(env, "errorMessage");
    // A missing "error" wins over any message in the answer: the status is then BAD_FORMAT with a
    // fixed text.
    if (!Envelope::errorOf(env)) return Envelope::status(ErrorCodes::BAD_FORMAT, "answer without \"error\"");
    return Envelope::status(answerCode(env), msg.value_or(""));
}

std::optional<std::string> idText(const Json& v) {
    // An id may come as text or as a number, which is turned into text. Anything else gives
    // nullopt: parseDeltas takes that as a fault, addFriendDelta passes it on as no id.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return platform::script::toString(nlohmann::json(v.get<double>()));
    return std::nullopt;
}

// Walks the "blobs" record of an answer into `map`. An entry that is not a record with an
// "error" stops the walk; one with a non-zero error is kept as it is; `fill` completes a good
// one, or answers the fault (said after "blob <type>") that stops the walk. Answers the status
// of the whole answer.
using BlobFill = std::function<std::optional<std::string>(const std::string& type, const Json& rec, BlobEntry& e)>;
Json readBlobs(const Json& env, BlobMap& map, const BlobFill& fill) {
    Json status = Envelope::status(ErrorCodes::SUCCESS);
    Json blobs = Envelope::member(env, "blobs");
    // A missing "blobs" is not a fault: the map stays empty and the status is SUCCESS. Only a
    // value of another kind than a record is refused.
    if (!blobs.is_null() && !blobs.is_object()) {
        status = Envelope::status(ErrorCodes::UNKNOWN, "\"blobs\" is not a record");
        blobs = Json::object();
    }
    for (auto it = blobs.begin(); blobs.is_object() && it != blobs.end(); ++it) {
        const std::string type = it.key();
        const Json& rec = it.value();
        auto blobError = Envelope::errorOf(rec);
        if (!rec.is_object() || !blobError) {
            status = Envelope::status(ErrorCodes::UNKNOWN, "blob " + type + ": no blob record");
            // Entries read before the fault stay in the map. With three blobs and the second one
            // damaged, the caller gets the first, an UNKNOWN status and nothing about the third.
            break;
        }
        BlobEntry e;
        e.error = *blobError;
        if (e.error == 0) {
            if (auto fault = fill(type, rec, e)) {
                status = Envelope::status(ErrorCodes::UNKNOWN, "blob " + type + *fault);
                break;
            }
        }
        map[type] = std::move(e);
    }
    return status;
}

// Reads the "deltas" of an answer; nullopt (and why) when an element is not a usable delta.
std::optional<std::vector<Delta>> parseDeltas(const Json& env, bool own, std::string& why) {
    std::vector<Delta> out;
    Json list = Envelope::member(env, "deltas");
    // No "deltas" at all means an empty list. Unlike readBlobs, a single bad element further down
    // discards the whole result, with its index in the reason.
    if (list.is_null()) return out;
    if (!list.is_array()) {
        why = "\"deltas\" is not a list";
        return std::nullopt;
    }
    for (size_t k = 0; k < list.size(); ++k) {
        const Json& rec = list[k];
        const std::string at = "delta " + std::to_string(k) + ": ";
        if (!rec.is_object()) {
            why = at + "not a record";
            return std::nullopt;
        }
        Delta d;
        auto id = idText(Envelope::member(rec, "delta_id"));
        auto v64 = Envelope::text(rec, "v64");
        if (!id) {
            why = at + "no \"delta_id\"";
            return std::nullopt;
        }
        auto value = v64 ? platform::base64Decode(*v64) : std::nullopt;
        if (!value) {
            why = at + "\"v64\" is not base64";
            return std::nullopt;
        }
        d.id = *id;
        d.value = std::move(*value);
        if (own) {
            Json e = Envelope::member(rec, "expires");
            // Scaled by 1000 and cut to a whole number: 12.5 becomes 12500. A value that is not
            // finite is skipped, because converting it to an integer is undefined.
            if (e.is_number() && std::isfinite(e.get<double>())) d.expires = int64_t(e.get<double>() * 1000.0);
            d.type = Envelope::text(rec, "type");
            d.sender = Envelope::text(rec, "sender");
        }
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace

ILocalStorage& Storage::cache() {
    // The store is opened on first use and named after the Qid at that moment. The parent holds it
    // from then on, so a different Qid later has no effect while that store is set.
    if (!parent()->localstore()) {
        const std::string name = "dorvak-" + platform::Storage::safeName(parent()->authService().Qid());
        parent()->setLocalstore(std::make_shared<PersistentLocalStore>(name));
    }
    return *parent()->localstore();
}

Json Storage::newHeader(const std::string& blob) {
    // The time is cut to whole seconds before it is narrowed to 32 bits: 1700000000123 ms gives an
    // mtime of 1700000000.
    const int64_t wall = platform::MainLoop::instance().clock().wallMs();
    return {{"md5", platform::md5Hex(blob)}, {"mtime", platform::script::toInt32(double(wall / 1000))}};
}

// A missing and a damaged record both give nullopt, so callers fall back to their next choice in
// either case. A missing header is no damage; it keeps the default of Copy.
std::optional<Storage::Copy> Storage::readCopy(const std::string& key) {
    auto rec = cache().get(key);
    if (!rec || !rec->is_object()) return std::nullopt;
    auto v = rec->find("value");
    if (v == rec->end() || !platform::KeyValueStore::isBytes(*v)) {
        DebugLog::write("Storage: damaged cache record " + key + " ignored");
        return std::nullopt;
    }
    Copy c;
    c.value = platform::KeyValueStore::bytesOf(*v);
    auto h = rec->find("header");
    if (h != rec->end()) c.header = *h;
    return c;
}

void Storage::writeCopy(const std::string& key, const std::string& value, const Json& header) {
    Json rec = Json::object();
    rec["value"] = platform::KeyValueStore::bytesValue(value);
    rec["header"] = header;
    cache().set(key, rec);
}

std::optional<std::string> Storage::readCas(const std::string& key) {
    auto v = cache().get(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// Removes what is stored under one version, including a local change resting on it. A caller that
// still needs that change must read it first, as adoptOwnSave does. The pristine and latest
// records are left alone and must not go on naming the dropped version.
void Storage::dropVersion(const std::string& type, const std::string& cas) {
    cache().unset(copyKey(type, cas));
    cache().unset(dirtyKey(type, cas));
    cache().unset(sentKey(type, cas));
}

// Recognises a save of this device whose answer was lost. Say bytes A left on c1, the change B was
// kept locally afterwards, and a read now brings c2 holding A. The checksum noted for c1 matches,
// so c2 becomes pristine, c1 is dropped and B becomes the dirty copy on c2. Without this, saving B
// on c1 would meet a conflict with the device's own bytes.
void Storage::adoptOwnSave(const std::string& type, const std::string& cas, const std::string& value) {
    auto p = readCas(pristineKey(type));
    if (p == std::optional<std::string>(cas)) return;
    // "null" takes the place of a version in the keys of a change made before any server version
    // was known.
    const std::string base = p.value_or("null");
    auto sent = readCas(sentKey(type, base));
    if (!sent || *sent != platform::md5Hex(value)) return;
    // The server's version holds the very bytes this device sent on `base` before it went (the
    // answer never came): the local change made since rests on that version now.
    auto dirty = readCopy(dirtyKey(type, base));
    cache().set(pristineKey(type), cas);
    dropVersion(type, base);
    // A dirty copy equal to the server's bytes is no longer a change, so it is not carried over.
    if (dirty && dirty->value != value) writeCopy(dirtyKey(type, cas), dirty->value, dirty->header);
}

// ---- blobs ----

void Storage::resumeUnsettled(const std::string& type) {
    // Nothing is resumed while a conflict of this run is still open, since the caller's rebuild is
    // then awaited, nor over a change on no version that is already held.
    if (conflicted_.count(type) || readCopy(dirtyKey(type, "null"))) return;
    auto kept = readCopy(unsettledKey(type));
    if (!kept) return;
    writeCopy(dirtyKey(type, "null"), kept->value, kept->header);
    cache().unset(unsettledKey(type));
    // Marks the type as having a copy of its own, so that another conflict sets it aside again
    // instead of dropping it.
    ownCopy_.insert(type);
}

// Answers from the cache alone. The order of choice is the dirty copy on the pristine version, the
// pristine copy itself, a change on no version, then the latest copy. The last two are tried only
// without a pristine record. The overall status is SUCCESS even if no type has a copy, so callers
// must look at the error of each entry.
void Storage::offlineRead(const std::vector<std::string>& types, const BlobsCallback& cb) {
    BlobMap map;
    for (const auto& type : types) {
        resumeUnsettled(type);
        BlobEntry e;
        std::optional<Copy> copy;
        if (auto p = readCas(pristineKey(type))) {
            if ((copy = readCopy(dirtyKey(type, *p)))) {
                e.cas = *p + DIRTY;
            } else if ((copy = readCopy(copyKey(type, *p)))) {
                e.cas = *p;
            }
        } else if ((copy = readCopy(dirtyKey(type, "null")))) {
            e.cas = std::string("null") + DIRTY;
        } else if (auto l = readCas(latestKey(type))) {
            if ((copy = readCopy(copyKey(type, *l)))) e.cas = *l;
        }
        if (copy) {
            e.value = std::move(copy->value);
            e.header = std::move(copy->header);
        } else {
            e.cas.reset();
            e.error = ErrorCodes::DOES_NOT_EXIST;
            e.errorMessage = "no copy available locally";
        }
        map[type] = std::move(e);
    }
    if (cb) cb(Envelope::status(ErrorCodes::SUCCESS), BlobsResult{std::move(map)});
}

// Fetches the types and files each good blob under its version, but answers a local change in its
// place if there is one. Offline, the whole request is served by offlineRead.
void Storage::getUserBlobs(const std::vector<std::string>& types, BlobsCallback cb) {
    if (parent()->offline()) {
        offlineRead(types, cb);
        return;
    }
    std::shared_ptr<UserOperation> op;
    try {
        op = std::make_shared<UserOperation>("user.blob.get", parent()->authService(),
                                             relativeUrl("user.blob.get.php", join(types, ",")));
    } catch (...) {
        DebugLog::write("error while fetching blobs");
        throw;
    }
    op->run(
        [this, cb, types](const Json& env) {
            auto code = Envelope::errorOf(env);
            if (code && *code != 0) {
                // A refusal by the server gives no result at all, while a failed request further
                // down gives a BlobsResult holding nullopt; callers can tell the two apart.
                if (cb) cb(answerStatus(env), std::nullopt);
                return;
            }
            BlobMap map;
            Json status = readBlobs(env, map, [this](const std::string& type, const Json& rec, BlobEntry& e) {
                auto b64 = Envelope::text(rec, "blob64");
                auto value = b64 ? platform::base64Decode(*b64) : std::nullopt;
                auto cas = Envelope::text(rec, "CAS");
                if (!value || !cas || !usableCas(*cas))
                    return std::optional<std::string>(!value ? ": \"blob64\" is not base64" : ": no usable \"CAS\"");
                const Json header = Envelope::member(rec, "header");
                writeCopy(copyKey(type, *cas), *value, header);
                // Read before the next line overwrites it, because the clean-up at the end needs
                // to know which version it named.
                auto oldLatest = readCas(latestKey(type));
                cache().set(latestKey(type), *cas);
                // Must run before the pristine record is read below, as it can move that record to
                // the version just received.
                adoptOwnSave(type, *cas, *value);
                auto p = readCas(pristineKey(type));
                std::optional<Copy> dirty = p ? readCopy(dirtyKey(type, *p)) : std::nullopt;
                if (dirty) {
                    // The local change wins over the server's bytes. With pristine c1, a change on
                    // it and c2 from the server, the entry says "c1+dirty" while latest names c2.
                    // A later save on c1 then meets the conflict, and both copies are there for a
                    // merge.
                    e.cas = *p + DIRTY;
                    e.value = std::move(dirty->value);
                    e.header = std::move(dirty->header);
                } else {
                    // An existing pristine record stays, even if the server is further on. It
                    // moves to the newer version when a save based on that version arrives.
                    if (!p) cache().set(pristineKey(type), *cas);
                    e.cas = *cas;
                    e.value = std::move(*value);
                    e.header = header;
                }
                // The latest record moved on: a copy it named and the pristine one does not is unreachable.
                const std::string pristine = p.value_or(*cas);
                // With pristine c1, latest c2 and c3 arriving, c2 is dropped while c1 stays as the
                // possible base of a merge.
                if (oldLatest && *oldLatest != *cas && *oldLatest != pristine) dropVersion(type, *oldLatest);
                return std::optional<std::string>();
            });
            // A copy a conflict left on the device and a kill kept from the rebuild (an earlier
            // run): it goes as a change on no version, so its save meets the server's copy again.
            for (const auto& type : types) resumeUnsettled(type);
            // A change saved before the player had any server version rests on no version:
            // it is answered in place of the server's copy, so it is sent as the first version
            // (or meets the server's in a conflict).
            if (status.value("error", 0) == 0) {
                for (auto& [type, e] : map) {
                    if (e.cas && endsWith(*e.cas, DIRTY)) continue; // a local change answered already
                    // A blob the server does not have is a fitting case for a first version; any
                    // other error of the entry is left for the caller to see.
                    if (e.error != 0 && e.error != ErrorCodes::BLOB_NOT_FOUND) continue;
                    auto first = readCopy(dirtyKey(type, "null"));
                    if (!first) continue;
                    if (e.error == 0) {
                        auto p = readCas(pristineKey(type));
                        // The server's copy gives way only if it is the pristine version and
                        // carries no change of its own; otherwise the change resting on no version
                        // is left where it is.
                        if (!p || !e.cas || *p != *e.cas || readCopy(dirtyKey(type, *p))) continue;
                    }
                    e.error = 0;
                    e.errorMessage.reset();
                    e.cas = std::string("null") + DIRTY;
                    e.value = std::move(first->value);
                    e.header = std::move(first->header);
                }
            }
            try {
                if (cb) cb(status, BlobsResult{std::move(map)});
            } catch (...) {
                // What the read stored is written through even when the callback throws; the
                // exception then goes on.
                cache().sync();
                throw;
            }
            cache().sync();
        },
        [cb](const Json& env) {
            if (cb) cb(env, BlobsResult{std::nullopt});
        });
}

// Accepts a save on the pristine or the latest version and refuses others with VERSION_MISMATCH,
// storing nothing. A first save has neither a base nor a pristine record; the two count as equal
// and the answer is "null+dirty".
void Storage::offlineSave(const std::string& type, const std::string& blob, const std::optional<std::string>& base,
                          const SaveCallback& cb) {
    auto p = readCas(pristineKey(type));
    auto l = readCas(latestKey(type));
    const std::string baseText = base.value_or("null");
    Json status;
    std::optional<CasResult> result;
    if (p == base) {
        writeCopy(dirtyKey(type, baseText), blob, newHeader(blob));
        status = Envelope::status(ErrorCodes::SUCCESS);
        result = CasResult{baseText + DIRTY};
    } else if (base && l == base) {
        // The caller has moved on to the newer version. With pristine c1 and latest c3, a save on
        // c3 makes c3 pristine, is answered as "c3+dirty", and drops c1 together with any change
        // on it.
        cache().set(pristineKey(type), *base);
        writeCopy(dirtyKey(type, *base), blob, newHeader(blob));
        if (p) dropVersion(type, *p);
        status = Envelope::status(ErrorCodes::SUCCESS);
        result = CasResult{*base + DIRTY};
    } else {
        status = Envelope::status(ErrorCodes::VERSION_MISMATCH);
        result = CasResult{std::nullopt};
    }
    // Offline the device's disk is the only place the save goes: one that did not reach it failed.
    const platform::WriteResult written = cache().sync();
    if (!written && result && result->cas) {
        status = Envelope::status(ErrorCodes::IO_ERROR, written.error);
        result = CasResult{std::nullopt};
    }
    if (cb) cb(status, result);
}

// Stores a change under the same base rules as offlineSave, but tells the caller whether it was
// written, was already there, or names a base that is neither pristine nor latest. UnknownBase
// leaves the cache untouched.
Storage::Placed Storage::placeDirtyCopy(const std::string& type, const std::string& blob,
                                        const std::optional<std::string>& base) {
    auto p = readCas(pristineKey(type));
    auto l = readCas(latestKey(type));
    if (p == base) {
        const std::string key = dirtyKey(type, base.value_or("null"));
        auto held = readCopy(key);
        if (held && held->value == blob) return Placed::Unchanged;
        // Bytes equal to the version itself are no change, but only while no dirty copy exists. If
        // one is held, going back to the version's bytes must still replace it, or reads would go
        // on answering the old change.
        if (!held && base) {
            auto version = readCopy(copyKey(type, *base));
            if (version && version->value == blob) return Placed::Unchanged;
        }
        writeCopy(key, blob, newHeader(blob));
        return Placed::Written;
    }
    if (base && l == base) {
        cache().set(pristineKey(type), *base);
        writeCopy(dirtyKey(type, *base), blob, newHeader(blob));
        // The first test failed, so this version differs from the base and dropping it cannot
        // touch the copy just written.
        if (p) dropVersion(type, *p);
        return Placed::Written;
    }
    return Placed::UnknownBase;
}

// Keeps a copy on the device without sending it. Standard exceptions become a failed WriteResult,
// so the caller learns from the return value whether the bytes were kept.
platform::WriteResult Storage::keepLocalCopy(const std::string& type, const std::string& blob,
                                             std::optional<std::string> cas) {
    std::optional<std::string> base;
    if (cas) base = stripDirty(*cas);
    // The text a copy that never had a server version is answered with.
    if (base == std::optional<std::string>("null")) base.reset();
    // Noted before anything is stored: onSaveAnswer looks here after a conflict to decide whether
    // the device's bytes must be set aside.
    ownCopy_.insert(type);
    try {
        // After a conflict, until the server's copy is read: the device's copy waits aside.
        const bool waiting = conflicted_.count(type) && !readCas(pristineKey(type));
        // The conflict removed the pristine record, and a read sets it again. Until then, or if
        // the base is unknown, the bytes go to the unsettled record, where resumeUnsettled can
        // find them in a later run.
        if (waiting || placeDirtyCopy(type, blob, base) == Placed::UnknownBase) {
            writeCopy(unsettledKey(type), blob, newHeader(blob));
            return cache().sync();
        }
        // The copy now rests on a known version, so the one set aside by an earlier conflict has
        // been superseded.
        settled(type);
        // Written through even when unchanged: an earlier write of the same bytes may have failed.
        return cache().sync();
    } catch (const std::exception& e) {
        return platform::WriteResult::failure(std::string("the local copy of ") + type + " was not kept: " + e.what());
    }
}

// Prepares the cache for a save about to leave. It is best effort: unlike keepLocalCopy, it only
// logs a standard exception, and the save is sent all the same.
void Storage::keepDirtyCopy(const std::string& type, const std::string& blob, const std::optional<std::string>& base) {
    try {
        // A base the cache does not know: the server refuses the save anyway.
        if (placeDirtyCopy(type, blob, base) == Placed::UnknownBase) return;
        settled(type);
        // What leaves is noted, so that a read after a kill knows the server's next version
        // for this device's own when the answer never came.
        cache().set(sentKey(type, base.value_or("null")), platform::md5Hex(blob));
        cache().sync();
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Storage: dirty copy not kept: ") + e.what());
    }
}

void Storage::saveUserBlob(const std::string& type, const std::string& blob, std::optional<std::string> cas,
                           SaveCallback cb, MergeCallback merge) {
    const std::string copy = blob; // the cache keeps its own bytes
    std::optional<std::string> base;
    if (cas) base = stripDirty(*cas);
    if (parent()->offline()) {
        offlineSave(type, copy, base, cb);
        return;
    }
    // The bytes are kept as the dirty copy on their base before they leave, so a kill or a lost
    // answer leaves the last acknowledged copy plus this whole newer one; success removes it.
    keepDirtyCopy(type, copy, base);
    try {
        IXOperation::Headers headers;
        // The base goes out without its mark: a caller handing back "c4+dirty" sends c4. Without a
        // cas there is no If-Match.
        if (base) headers["If-Match"] = *base;
        std::optional<std::string> patch;
        if (parent()->startParam("qcdiff") == std::optional<std::string>("true") && base) {
            auto baseCopy = readCopy(copyKey(type, *base));
            // A patch is tried only against a base whose bytes are held and which is also the
            // latest version known here.
            if (baseCopy && readCas(latestKey(type)) == base) {
                std::string p = RDiff().genDiff2(baseCopy->value, copy);
                // The patch must be strictly smaller: for a blob of 1000 bytes, a patch of 999 is
                // sent, while one of 1000 gives way to the whole blob.
                if (p.size() < copy.size()) patch = std::move(p);
            }
        }
        std::shared_ptr<UserOperation> op;
        if (patch) {
            // The checksum covers the whole new blob, not the patch that travels as the request
            // body.
            headers["X-Blob-Checksum"] = platform::md5Hex(copy);
            op = std::make_shared<UserOperation>("user.blob.patch", parent()->authService(),
                                                 relativeUrl("user.blob.patch.php", type));
        } else {
            op = std::make_shared<UserOperation>("user.blob.set", parent()->authService(),
                                                 relativeUrl("user.blob.set.php", type));
        }
        op->run(
            [this, type, copy, base, cb, merge](const Json& env) { onSaveAnswer(type, copy, base, env, cb, merge); },
            [cb](const Json& env) {
                // The dirty copy and the note of what was sent stay in the cache, so adoptOwnSave
                // can still recognise these bytes if they did reach the server.
                if (cb) cb(env, std::nullopt);
            },
            headers, patch ? std::move(*patch) : copy);
    } catch (...) {
        DebugLog::write("exception occurred");
        throw;
    }
}

// Brings the cache in line with the server's answer. Success moves both records to the new
// version. A conflict with a merge callback keeps the records, since the merge needs the base
// copy. Other error codes keep everything for another try. What remains, a conflict without merge
// or an answer lacking "error", clears the records so that the next read starts afresh.
void Storage::onSaveAnswer(const std::string& type, const std::string& blob, const std::optional<std::string>& base,
                           const Json& env, const SaveCallback& cb, const MergeCallback& merge) {
    const std::string baseText = base.value_or("null");
    auto code = Envelope::errorOf(env);
    Json status = answerStatus(env);
    std::optional<CasResult> result;
    bool failed = true;
    if (code && *code == ErrorCodes::SUCCESS) {
        auto n = Envelope::text(env, "CAS");
        if (n && usableCas(*n)) {
            auto oldP = readCas(pristineKey(type));
            auto oldL = readCas(latestKey(type));
            // A change kept on the device after these bytes left is newer than the saved version
            // and rests on it now.
            auto newer = readCopy(dirtyKey(type, baseText));
            // Identical bytes are the very change that was just saved, not a newer one.
            if (newer && newer->value == blob) newer.reset();
            writeCopy(copyKey(type, *n), blob, newHeader(blob));
            cache().set(latestKey(type), *n);
            cache().set(pristineKey(type), *n);
            // The loop below skips an empty base, so a first save's entries under "null" have to
            // be removed here.
            cache().unset(dirtyKey(type, baseText));
            cache().unset(sentKey(type, baseText));
            // Nothing names the older versions any more; without this the store grows with every save.
            for (const auto& old : {oldP, oldL, base})
                if (old && *old != *n) dropVersion(type, *old);
            // Comes after the removals, because with an unchanged version the dirty key is the one
            // cleared above. Example: A was sent on c1, B was kept meanwhile and the answer is c2;
            // then c2 holds A, and B is the dirty copy on it.
            if (newer) writeCopy(dirtyKey(type, *n), newer->value, newer->header);
            result = CasResult{*n};
            failed = false;
        } else {
            status = Envelope::status(ErrorCodes::BAD_FORMAT, "save answer without a usable \"CAS\"");
        }
    } else if (code && *code == ErrorCodes::VERSION_MISMATCH && merge) {
        mergeAfterConflict(type, blob, cb, merge);
        cache().sync();
        return;
    }
    // Also taken when the server accepted the save but gave no usable "CAS": the caller gets
    // BAD_FORMAT, and the sent note stays for the next read to match.
    if (failed && code && *code != ErrorCodes::VERSION_MISMATCH) {
        // Not a conflict (the token expired, the server failed): the copies and the dirty copy
        // stay, and the next save on the same base replaces the dirty copy.
        cache().sync();
        if (cb) cb(status, result);
        return;
    }
    if (failed) {
        // With both records gone, the server copies they named are unreachable (a read stores
        // its own); drop them too, or each failed save after a newer read leaves one for good.
        // A local change stays: a read that finds its base again hands it back.
        auto oldP = readCas(pristineKey(type));
        auto oldL = readCas(latestKey(type));
        // Only types whose bytes came through keepLocalCopy or resumeUnsettled are set aside; for
        // other types the dirty copy on this base is dropped below.
        if (code && *code == ErrorCodes::VERSION_MISMATCH && ownCopy_.count(type)) {
            // The device's newest copy stays on its disk until the game's rebuild on the
            // server's copy is kept: a kill meanwhile must not cost what it held.
            auto newest = readCopy(dirtyKey(type, baseText));
            writeCopy(unsettledKey(type), newest ? newest->value : blob, newHeader(newest ? newest->value : blob));
            // From here on keepLocalCopy sets copies aside until a pristine record exists again,
            // and resumeUnsettled leaves this type alone.
            conflicted_.insert(type);
        }
        if (oldP) cache().unset(copyKey(type, *oldP));
        if (oldL) cache().unset(copyKey(type, *oldL));
        cache().unset(dirtyKey(type, baseText));
        cache().unset(sentKey(type, baseText));
        // The base can be neither pristine nor latest, in which case the two lines for those
        // versions did not remove its copy.
        cache().unset(copyKey(type, baseText));
        cache().unset(latestKey(type));
        cache().unset(pristineKey(type));
    }
    cache().sync();
    if (cb) cb(status, result);
}

void Storage::settled(const std::string& type) {
    // Both places are checked because the conflict mark lives in memory, while a copy set aside by
    // an earlier run is found only in the store.
    if (!conflicted_.erase(type) && !cache().get(unsettledKey(type))) return;
    cache().unset(unsettledKey(type));
}

// Reads the type again, which moves the latest record to the server's version while pristine still
// names the base. The merge then gets the base bytes, the device's bytes, the server's bytes and
// the server's version, and the save callback is not called. If this cannot be set up, the save
// callback gets VERSION_MISMATCH.
void Storage::mergeAfterConflict(const std::string& type, const std::string& blob, const SaveCallback& cb,
                                 const MergeCallback& merge) {
    auto conflict = [cb](const std::string& why) {
        if (cb) cb(Envelope::status(ErrorCodes::VERSION_MISMATCH, why), std::nullopt);
    };
    try {
        // The status of the read is ignored; the records and copies it leaves behind decide
        // whether a merge is possible.
        getUserBlobs({type}, [this, type, blob, conflict, merge](const Json&, const std::optional<BlobsResult>&) {
            auto p = readCas(pristineKey(type));
            auto l = readCas(latestKey(type));
            // Equal records mean there is no separate base to merge from, for instance after
            // adoptOwnSave moved pristine to the server's version.
            if (p && l && *p != *l) {
                auto baseCopy = readCopy(copyKey(type, *p));
                auto latestCopy = readCopy(copyKey(type, *l));
                if (baseCopy && latestCopy) {
                    // With base c1 and server version c2, the callback gets "c2" as last argument.
                    // Saving the merged bytes on it matches the latest record, so placeDirtyCopy
                    // accepts them and makes c2 pristine.
                    merge(baseCopy->value, blob, latestCopy->value, *l);
                    return;
                }
            }
            conflict("");
        });
    } catch (const std::exception& e) {
        conflict(e.what());
    }
}

// Sends one operation per type and answers once with all results from the runner. The cache is
// neither read nor written.
void Storage::saveUserBlobs(const std::map<std::string, BlobSave>& blobs, SaveBlobsCallback cb) {
    BatchRunner runner;
    for (const auto& [type, entry] : blobs) {
        auto op = std::make_shared<BatchOperation>(type, "user.blob.set", parent()->authService(),
                                                   relativeUrl("user.blob.set.php", type));
        IXOperation::Headers headers;
        if (entry.cas) headers["If-Match"] = *entry.cas;
        // No callbacks of its own: the runner collects the answers and hands them over together
        // below.
        op->run(nullptr, nullptr, headers, entry.blob);
        runner.add(op);
    }
    runner.runAll([cb](const BatchRunner::Results& results) {
        BlobMap out;
        for (const auto& [type, env] : results) {
            BlobEntry e;
            e.cas = Envelope::text(env, "CAS");
            e.error = answerCode(env);
            e.errorMessage = Envelope::text(env, "errorMessage");
            out[type] = std::move(e);
        }
        // SUCCESS here says only that the batch has finished. Whether a blob was saved is told by
        // its entry, where an answer without "error" counts as BAD_FORMAT.
        if (cb) cb(Envelope::status(ErrorCodes::SUCCESS), out);
    });
}

// Sends all blobs in a single request and, like saveUserBlobs, leaves the cache alone.
void Storage::multisetUserBlobs(const std::map<std::string, BlobSave>& blobs, MultisetCallback cb) {
    Json body = Json::object();
    for (const auto& [type, entry] : blobs) {
        Json rec = Json::object();
        // Blobs are arbitrary bytes, which JSON text cannot carry directly, hence base64.
        rec["blob64"] = platform::base64Encode(entry.blob);
        // A blob without a version gets an explicit null, so its record still has a "cas" member.
        rec["cas"] = entry.cas ? Json(*entry.cas) : Json();
        body[type] = rec;
    }
    auto op =
        std::make_shared<UserOperation>("user.blob.mset", parent()->authService(), relativeUrl("user.blob.mset.php"));
    op->run(
        [cb](const Json& env) {
            if (!cb) return;
            if (answerCode(env) == 0)
                cb(Envelope::status(ErrorCodes::SUCCESS), Envelope::member(env, "CAS"));
            else
                cb(answerStatus(env), Json());
        },
        [cb](const Json& env) {
            if (cb) cb(env, Json());
        },
        {}, platform::writeJson(body));
}

// ---- deltas and friends ----

Json Storage::queryBody(const std::optional<std::string>& type) {
    Json body = Json::object();
    // No type asks for all deltas, a text with a comma for a set, and other text for one type.
    // "a,b" is passed whole as the single parameter :types. The type travels as a parameter and is
    // not pasted into the statement.
    if (!type) {
        body["query"] = "select * from deltas";
        body["params"] = Json::object();
    } else if (type->find(',') != std::string::npos) {
        body["query"] = "select * from deltas where in_array(type,:types)";
        body["params"] = {{"types", *type}};
    } else {
        body["query"] = "select * from deltas where type = :type";
        body["params"] = {{"type", *type}};
    }
    return body;
}

// Common path of the user and friend queries. The flag `own` reaches only parseDeltas, which reads
// expiry, type and sender for the user's own deltas and leaves them at their defaults for a
// friend's.
void Storage::queryDeltas(const std::string& operation, const std::string& url, bool own,
                          const std::optional<std::string>& type, DeltasCallback cb) {
    std::shared_ptr<UserOperation> op;
    try {
        op = std::make_shared<UserOperation>(operation, parent()->authService(), url);
    } catch (...) {
        DebugLog::write("error getting deltas");
        throw;
    }
    op->run(
        [cb, own](const Json& env) {
            if (!cb) return;
            if (answerCode(env) != 0) {
                cb(answerStatus(env), DeltasResult{std::nullopt});
                return;
            }
            std::string why;
            auto deltas = parseDeltas(env, own, why);
            if (!deltas) {
                // One unusable element fails the whole query, and the reason names it. Callers can
                // tell this from "no deltas", which is SUCCESS with an empty list.
                cb(Envelope::status(ErrorCodes::BAD_FORMAT, why), DeltasResult{std::nullopt});
                return;
            }
            cb(Envelope::status(ErrorCodes::SUCCESS), DeltasResult{std::move(deltas)});
        },
        [cb](const Json& env) {
            DebugLog::write("Error getting Deltas");
            if (cb) cb(env, DeltasResult{std::nullopt});
        },
        {}, platform::writeJson(queryBody(type)));
}

void Storage::getUserDeltas(DeltasCallback cb, std::optional<std::string> type) {
    queryDeltas("user.blob.queryDeltas", relativeUrl("user.blob.queryDeltas.php"), true, type, std::move(cb));
}

void Storage::getFriendDeltas(const std::string& friendId, DeltasCallback cb, std::optional<std::string> type) {
    queryDeltas("friend.blob.queryDeltas", relativeUrl("friend.blob.queryDeltas.php", friendId), false, type,
                std::move(cb));
}

void Storage::deleteUserDeltas(const std::vector<std::string>& ids, DeleteCallback cb) {
    Json body = Json::object();
    body["deltas"] = Json::array();
    for (const auto& id : ids) body["deltas"].push_back(id);
    auto op = std::make_shared<UserOperation>("user.blob.deleteDeltas", parent()->authService(),
                                              relativeUrl("user.blob.deleteDeltas.php"));
    // Built now and captured by value, because `ids` is a reference and may be gone when the
    // answer arrives.
    const std::string joined = join(ids, ",");
    op->run(
        [cb, joined](const Json& env) {
            if (cb) cb(answerStatus(env));
            DebugLog::write("Delete deltas " + joined + " error code" + std::to_string(answerCode(env)));
        },
        [cb](const Json& env) {
            DebugLog::write("Error deleting Deltas");
            if (cb) cb(env);
        },
        {}, platform::writeJson(body));
}

// The delta's bytes are the request body as they are, so the type has to travel in the URL behind
// the friend's id, as in "f1/gift".
void Storage::addFriendDelta(const std::string& friendId, const std::string& delta, const std::string& type,
                             AddDeltaCallback cb) {
    std::shared_ptr<UserOperation> op;
    try {
        op = std::make_shared<UserOperation>("friend.blob.addDelta", parent()->authService(),
                                             relativeUrl("friend.blob.addDelta.php", friendId + "/" + type));
    } catch (...) {
        DebugLog::write("error adding friend deltas");
        throw;
    }
    op->run(
        [cb](const Json& env) {
            // The id is read whatever the status says, so a caller should expect a SUCCESS without
            // an id if the answer had none.
            if (cb) cb(answerStatus(env), DeltaIdResult{idText(Envelope::member(env, "delta_id"))});
        },
        [cb](const Json& env) {
            DebugLog::write("Error adding delta");
            if (cb) cb(env, DeltaIdResult{std::nullopt});
        },
        {}, delta);
}

// Reads a friend's blobs straight from the server, with no cached copy to fall back on.
void Storage::getFriendBlob(const std::string& friendId, const std::vector<std::string>& types, BlobsCallback cb) {
    std::shared_ptr<UserOperation> op;
    try {
        op = std::make_shared<UserOperation>("friend.blob.get", parent()->authService(),
                                             relativeUrl("friend.blob.get.php", friendId + "/" + join(types, ",")));
    } catch (...) {
        DebugLog::write("error while fetching friend blobs");
        throw;
    }
    op->run(
        [cb](const Json& env) {
            if (!cb) return;
            auto code = Envelope::errorOf(env);
            if (code && *code != 0) {
                cb(answerStatus(env), std::nullopt);
                return;
            }
            BlobMap map;
            Json status = readBlobs(env, map, [](const std::string&, const Json& rec, BlobEntry& e) {
                auto b64 = Envelope::text(rec, "blob64");
                auto value = b64 ? platform::base64Decode(*b64) : std::nullopt;
                // Only the bytes are required here. No "CAS" is read, so the entries carry no
                // version that a save could be based on.
                if (!value) return std::optional<std::string>(": \"blob64\" is not base64");
                e.value = std::move(*value);
                return std::optional<std::string>();
            });
            cb(status, BlobsResult{std::move(map)});
        },
        [cb](const Json& env) {
            if (cb) cb(env, BlobsResult{std::nullopt});
        });
}

} // namespace dorvak
