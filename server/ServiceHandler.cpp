/*
 * Turns one request into one JSON reply. The token is checked first, then the body is inflated and
 * its signature compared, and then the endpoint picks the method that validates the input and
 * calls a store. The request is filled in along the way: authenticate sets the player and decode
 * the body, and the operations rely on both. Refusals take two forms: a thrown ServiceError, or a
 * reply built by failed, which carries the errors the blob store returns. Lists are checked to the
 * end before a store is asked to write, so a bad last entry leaves nothing half done.
 */
#include "ServiceHandler.h"

#include <algorithm>
#include <charconv>

#include "BlobStore.h"
#include "DeltaQuery.h"
#include "DeltaStore.h"
#include "MetaStore.h"
#include "NameRules.h"
#include "RecordStore.h"
#include "ServerClock.h"
#include "ServerOptions.h"
#include "ServiceError.h"
#include "SocialGraph.h"
#include "platform/Codec.h"
#include "platform/JsonWriter.h"
#include "platform/Text.h"

namespace gameserver {

namespace {
using Json = nlohmann::ordered_json;

// In an address this counts distinct types, in an mset body its keys.
constexpr size_t MAX_BLOB_TYPES = 16;
// Shared by the player id lists and by the delta ids of one delete.
constexpr size_t MAX_IDS = 1000;
constexpr size_t MAX_LOG_LINES = 500;
// In bytes. A longer line is cut to this length, while going over the other limits here refuses
// the request.
constexpr size_t MAX_LOG_LINE = 8192;
constexpr size_t MAX_META_FIELDS = 200;
// Measured on the fields as writeJson renders them, not on the text as received.
constexpr size_t MAX_META_TEXT = 64 * 1024;
constexpr size_t MAX_GRAPH_TYPES = 32;

// Never returns, so callers use the value they just checked without an else branch.
[[noreturn]] void badRequest(const std::string& why) { throw ServiceError(codes::BAD_FORMAT, 400, why); }

Json parseJson(const std::string& body, const char* what) {
    std::string error;
    auto j = platform::parseJsonStrict(body, &error);
    if (!j) badRequest(std::string(what) + " is not JSON: " + error);
    return *j;
}

// Keeps the order of first appearance: "a,b,a" gives a, b. One bad name refuses the whole list.
std::vector<std::string> blobTypes(const std::string& list) {
    std::vector<std::string> types;
    for (auto& t : platform::text::split(list, ',')) {
        if (!NameRules::isTypeName(t)) badRequest("bad blob type in the address");
        if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
    }
    // Checked after duplicates are dropped, so naming one type twenty times still passes.
    if (types.size() > MAX_BLOB_TYPES) badRequest("too many blob types");
    return types;
}

std::string playerId(const std::string& s, const char* what) {
    if (!NameRules::isPlayerId(s)) badRequest(std::string("bad ") + what);
    return s;
}

// "friend/rest": the friend's id and what follows the first slash.
std::pair<std::string, std::string> friendAndRest(const std::string& resource, bool needRest) {
    // "123/a/b" splits into "123" and "a/b". Without a slash, substr up to npos takes the whole
    // text as the id.
    size_t slash = resource.find('/');
    std::string id = resource.substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : resource.substr(slash + 1);
    playerId(id, "friend id");
    if (needRest && rest.empty()) badRequest("address names no type");
    // A lone trailing slash is accepted: "123/" leaves an empty rest.
    if (!needRest && slash != std::string::npos && !rest.empty()) badRequest("unexpected text after the friend id");
    return {id, rest};
}

// An empty list passes and duplicates are kept; one malformed id refuses the whole request.
std::vector<std::string> idList(const Json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_array()) badRequest(std::string("\"") + key + "\" must be a list");
    if (it->size() > MAX_IDS) badRequest(std::string("too many entries in \"") + key + "\"");
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (!v.is_string() || !NameRules::isPlayerId(v.get<std::string>()))
            badRequest(std::string("bad player id in \"") + key + "\"");
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::string typeText(const Json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string() || !NameRules::isTypeName(it->get<std::string>()))
        badRequest(std::string("\"") + key + "\" must name a graph type");
    return it->get<std::string>();
}

// Takes one text or a list, so "x" and ["x"] mean the same. Unlike idList, an empty list is
// refused.
std::vector<std::string> typeList(const Json& body, const char* key) {
    auto it = body.find(key);
    std::vector<std::string> out;
    if (it != body.end() && it->is_string()) {
        out.push_back(typeText(body, key));
        return out;
    }
    if (it == body.end() || !it->is_array() || it->empty() || it->size() > MAX_GRAPH_TYPES)
        badRequest(std::string("\"") + key + "\" must be a list of graph types");
    for (const auto& v : *it) {
        if (!v.is_string() || !NameRules::isTypeName(v.get<std::string>())) badRequest("bad graph type");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// Callers pass withVersion as true for the player's own blobs and false for a friend's, so a
// friend sees the data but not its version, MD5 or time.
Json blobEntry(const BlobStore::Blob& b, bool withVersion) {
    Json e;
    e["error"] = 0;
    e["blob64"] = platform::base64Encode(b.data);
    if (withVersion) {
        e["CAS"] = b.cas;
        e["header"] = Json{{"md5", b.md5}, {"mtime", b.mtime}};
    }
    return e;
}

Json ok() {
    Json j;
    j["error"] = 0;
    return j;
}

// A read's answer: every asked type, the ones not stored as "not found".
Json blobsReply(const std::vector<std::string>& types, const std::map<std::string, BlobStore::Blob>& found,
                bool withVersion) {
    Json blobs = Json::object();
    // Walks the asked types rather than the found ones, so a missing type still gets an entry.
    // With only "a" stored, asking for "a,b" gives error 0 overall and 404 inside the entry for b.
    for (const auto& t : types) {
        auto it = found.find(t);
        blobs[t] = it == found.end() ? Json{{"error", codes::BLOB_NOT_FOUND}} : blobEntry(it->second, withVersion);
    }
    Json j = ok();
    j["blobs"] = blobs;
    return j;
}

// A delta query's answer; the owner also sees when each delta expires and its type.
Json deltasReply(const std::vector<DeltaStore::Delta>& deltas, bool own) {
    Json list = Json::array();
    for (const auto& d : deltas) {
        Json e;
        // Sent as a text because many JSON readers hold numbers as doubles, which lose exactness
        // above 2^53. deleteDeltas accepts this text back.
        e["delta_id"] = std::to_string(d.id);
        e["v64"] = platform::base64Encode(d.data);
        if (own) {
            e["expires"] = d.expires;
            e["type"] = d.type;
            // Who posted it, as the token said: the receiver trusts this, never the payload.
            e["sender"] = d.sender;
        }
        list.push_back(std::move(e));
    }
    Json j = ok();
    j["deltas"] = std::move(list);
    return j;
}

// Unlike a thrown ServiceError, this carries no HTTP status of its own; the caller returns it as a
// normal JSON reply.
Json failed(int code, const std::string& message) {
    Json j;
    j["error"] = code;
    j["errorMessage"] = message;
    return j;
}

} // namespace

ServiceHandler::ServiceHandler(const ServerOptions& options, ServerClock& clock, TokenAuthority& tokens,
                               BlobStore& blobs, DeltaStore& deltas, SocialGraph& graph, MetaStore& meta,
                               RecordStore& records)
    : options_(options), clock_(clock), tokens_(tokens), blobs_(blobs), deltas_(deltas), graph_(graph), meta_(meta),
      records_(records) {}

// On success r.player holds what the token says, and the operations take the acting player from
// there, never from the body or the address.
void ServiceHandler::authenticate(ServiceRequest& r) const {
    switch (tokens_.verify(r.authorization, clock_.nowSeconds(), &r.player)) {
    case TokenAuthority::Check::Valid:
        // A token outlives nothing its player does not: once the player is gone it would write
        // blobs and deltas for nobody. The game answers 403 by logging in again.
        if (!records_.playerExists(r.player.qid)) throw ServiceError(codes::FORBIDDEN, 403, "no such player");
        return;
    case TokenAuthority::Check::Missing:
        throw ServiceError(codes::AUTHORIZATION_REQUIRED, 401, "no Q-Authorization token");
    case TokenAuthority::Check::Expired: throw ServiceError(codes::FORBIDDEN, 403, "token expired");
    // Leaving the switch always ends in the refusal below, so a check result without a case of its
    // own is refused too.
    case TokenAuthority::Check::Forged: break;
    }
    throw ServiceError(codes::FORBIDDEN, 403, "token not accepted");
}

// The signature covers the inflated body, so inflating has to come before the MD5 check. r.body is
// set before that check and may be used only if this returns without throwing.
void ServiceHandler::decode(const EndpointTable::Endpoint& endpoint, ServiceRequest& r) const {
    // The header must be present and name the same operation as the address, so a request cannot
    // be signed for one operation and sent to another by mistake.
    if (!r.operation || *r.operation != endpoint.operation)
        badRequest(std::string("X-Operation does not match the address (expected ") + endpoint.operation + ")");
    if (r.compression) {
        if (*r.compression != "gzcompress") badRequest("unknown Q-Compression");
        auto inflated = platform::zlibUncompress(r.rawBody, options_.maxInflatedBody);
        // The second try uses a larger cap only to choose the error. With the default 8 MiB limit
        // it allows 33,555,456 bytes, so a body that inflates to 20 MiB is answered 413 and not
        // 400. Its output is thrown away.
        if (!inflated) {
            // Tell a bomb apart from a damaged stream: the first inflates fine up to the cap.
            if (platform::zlibUncompress(r.rawBody, options_.maxInflatedBody * 4 + 1024))
                throw ServiceError(codes::OUT_OF_RANGE, 413, "inflated body exceeds the limit");
            badRequest("body is not a zlib stream");
        }
        r.body = std::move(*inflated);
    } else {
        // The same limit applies to a plain body, so leaving out compression does not raise the
        // allowed size.
        if (r.rawBody.size() > options_.maxInflatedBody)
            throw ServiceError(codes::OUT_OF_RANGE, 413, "body exceeds the limit");
        r.body = r.rawBody;
    }
    if (!r.signature) throw ServiceError(codes::PRECONDITION_FAILURE, 412, "no X-Signature");
    // Only the header is lowered, so hex digits in either case match as long as md5Hex gives lower
    // case.
    if (platform::text::toLower(*r.signature) != platform::md5Hex(r.body))
        throw ServiceError(codes::PRECONDITION_FAILURE, 412, "X-Signature does not match the body");
}

// The order matters: authenticating first means that no body is inflated for a caller without a
// valid token, and the operations need both steps done.
ServiceReply ServiceHandler::handle(const EndpointTable::Endpoint& endpoint, ServiceRequest& r) {
    authenticate(r);
    decode(endpoint, r);
    const std::string op = endpoint.operation;
    // The kind is tested before the names, so a Meta endpoint never reaches the chain below and
    // gets the meta reply format.
    if (endpoint.kind == EndpointTable::Kind::Meta) return metaOperation(op, r);
    if (op == "user.auth_token.refresh") return refreshToken(r);
    if (op == "user.blob.get") return blobGet(r);
    if (op == "user.blob.set") return blobSet(r);
    if (op == "user.blob.patch") return blobPatch(r);
    if (op == "user.blob.mset") return blobMultiSet(r);
    if (op == "user.blob.queryDeltas") return queryDeltas(r);
    if (op == "user.blob.deleteDeltas") return deleteDeltas(r);
    if (op == "friend.blob.get") return friendBlobGet(r);
    if (op == "friend.blob.addDelta") return friendAddDelta(r);
    if (op == "friend.blob.queryDeltas") return friendQueryDeltas(r);
    if (op == "client.logger") return clientLog(r);
    // Reached when an endpoint that is not Meta has no branch above; a new operation needs one
    // here as well as its endpoint entry.
    throw ServiceError(codes::SERVER_ERROR, 404, "no such operation " + op);
}

// The new token keeps the player's ids and flags, and its lifetime counts from now, not from the
// old expiry. An expired token cannot be refreshed, since authenticate has already refused it.
ServiceReply ServiceHandler::refreshToken(const ServiceRequest& r) {
    Json j = ok();
    j["auth_token"] =
        tokens_.issue(r.player.snid, r.player.qid, clock_.nowSeconds() + options_.tokenTtlSeconds, r.player.flags);
    return ServiceReply::json(j);
}

ServiceReply ServiceHandler::blobGet(const ServiceRequest& r) {
    auto types = blobTypes(r.resource);
    return ServiceReply::json(blobsReply(types, blobs_.read(r.player.qid, types), true));
}

ServiceReply ServiceHandler::blobSet(const ServiceRequest& r) {
    if (!NameRules::isTypeName(r.resource)) badRequest("bad blob type");
    // Called before the save, so a refusal here leaves the stored blob as it was.
    BlobStore::refuseDeepNesting(r.body, "blob");
    // The version the client expects, if it sent one, travels in ifMatch; the store judges it and
    // reports a conflict through out.error.
    auto out = blobs_.save(r.player.qid, r.resource, r.body, r.ifMatch, clock_.nowSeconds());
    if (out.error) return ServiceReply::json(failed(out.error, out.message));
    Json j = ok();
    j["CAS"] = out.cas;
    return ServiceReply::json(j);
}

ServiceReply ServiceHandler::blobPatch(const ServiceRequest& r) {
    if (!NameRules::isTypeName(r.resource)) badRequest("bad blob type");
    // Only the presence and length of the checksum are tested here; the value itself goes on to
    // the store. This refusal is a normal reply, not a thrown error.
    if (!r.checksum || r.checksum->size() != 32)
        return ServiceReply::json(failed(codes::PRECONDITION_FAILURE, "a patch needs X-Blob-Checksum"));
    auto out = blobs_.patch(r.player.qid, r.resource, r.body, r.ifMatch, *r.checksum, clock_.nowSeconds());
    if (out.error) return ServiceReply::json(failed(out.error, out.message));
    Json j = ok();
    j["CAS"] = out.cas;
    return ServiceReply::json(j);
}

ServiceReply ServiceHandler::blobMultiSet(const ServiceRequest& r) {
    // {"type": {"blob64": base64, "cas": version or absent}, ...}; a bare text is a blob without a version.
    Json body = parseJson(r.body, "mset body");
    if (!body.is_object() || body.empty() || body.size() > MAX_BLOB_TYPES)
        badRequest("mset body must map blob types to blobs");
    // Entries are collected here and handed to the store in a single call after the loop, so an
    // entry that fails to decode stops the request before any of its blobs is saved.
    std::map<std::string, BlobStore::Write> writes;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!NameRules::isTypeName(it.key())) badRequest("bad blob type");
        const Json& e = it.value();
        // Points into body, which outlives the loop, so the encoded text is not copied until it is
        // decoded.
        const Json* b64 = nullptr;
        BlobStore::Write w;
        if (e.is_string()) {
            b64 = &e;
        } else if (e.is_object() && e.contains("blob64") && e["blob64"].is_string()) {
            // On a const object, operator[] with a missing key is undefined behaviour; the
            // contains test in the condition has to come first.
            b64 = &e["blob64"];
            // A null cas is treated like an absent one: ifMatch stays unset for this blob.
            if (auto c = e.find("cas"); c != e.end() && !c->is_null()) {
                if (!c->is_string()) badRequest("cas must be a text");
                w.ifMatch = c->get<std::string>();
            }
        } else {
            badRequest("mset entry without blob64");
        }
        auto data = platform::base64Decode(b64->get<std::string>());
        if (!data) badRequest("mset entry is not base64");
        BlobStore::refuseDeepNesting(*data, "blob " + it.key());
        w.data = std::move(*data);
        writes[it.key()] = std::move(w);
    }
    std::map<std::string, std::string> versions;
    auto out = blobs_.saveAll(r.player.qid, writes, clock_.nowSeconds(), &versions);
    if (out.error) return ServiceReply::json(failed(out.error, out.message));
    Json j = ok();
    // The reply maps each type to its new version, where blobSet returns a single CAS.
    j["CAS"] = Json(versions);
    return ServiceReply::json(j);
}

ServiceReply ServiceHandler::queryDeltas(const ServiceRequest& r) {
    // The query acts on the token's player, so an address that names anything more is refused
    // rather than ignored.
    if (!r.resource.empty()) badRequest("unexpected resource");
    auto q = DeltaQuery::fromBody(parseJson(r.body, "delta query"));
    return ServiceReply::json(deltasReply(deltas_.query(r.player.qid, q, clock_.nowSeconds()), true));
}

// Accepts ids as integers or as decimal texts, and both may be mixed in one list.
ServiceReply ServiceHandler::deleteDeltas(const ServiceRequest& r) {
    Json body = parseJson(r.body, "delete body");
    if (!body.is_object() || !body.contains("deltas") || !body["deltas"].is_array())
        badRequest("delete body needs \"deltas\"");
    if (body["deltas"].size() > MAX_IDS) badRequest("too many delta ids");
    std::vector<int64_t> ids;
    for (const auto& v : body["deltas"]) {
        int64_t id = 0;
        if (v.is_number_integer()) {
            id = v.get<int64_t>();
        } else if (v.is_string()) {
            const std::string s = v.get<std::string>();
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
            // The whole text must be a number that fits: "12x", an empty text or an overflowing
            // value is skipped, and the other ids are still deleted.
            if (ec != std::errc() || p != s.data() + s.size()) continue; // no delta has such an id
        } else {
            badRequest("delta ids must be texts");
        }
        ids.push_back(id);
    }
    Json j = ok();
    // The count comes from the store, so it need not equal the number of ids sent.
    j["deleted"] = deltas_.remove(r.player.qid, ids);
    return ServiceReply::json(j);
}

// Returning means the two are friends. The refusal goes out with HTTP status 200 and code 50 in
// "error", so a client has to look at the body to notice it.
void ServiceHandler::requireFriend(const std::string& me, const std::string& friendId) {
    if (!graph_.areFriends(me, friendId)) throw ServiceError(codes::ACCESS_DENIED, 200, "not a friend of " + friendId);
}

ServiceReply ServiceHandler::friendBlobGet(const ServiceRequest& r) {
    auto [friendId, rest] = friendAndRest(r.resource, true);
    auto types = blobTypes(rest);
    // Comes after the format checks, so a malformed address gets 400 whoever the friend is, but
    // before the read, so no blob of a stranger is loaded.
    requireFriend(r.player.qid, friendId);
    return ServiceReply::json(blobsReply(types, blobs_.read(friendId, types), false));
}

ServiceReply ServiceHandler::friendAddDelta(const ServiceRequest& r) {
    auto [friendId, type] = friendAndRest(r.resource, true);
    if (!NameRules::isTypeName(type)) badRequest("bad delta type");
    // Measured after inflating: with the default limit, 64 KiB passes and one byte more is
    // answered 413.
    if (r.body.size() > options_.maxDeltaSize) throw ServiceError(codes::OUT_OF_RANGE, 413, "delta too large");
    BlobStore::refuseDeepNesting(r.body, "delta");
    // Gifts and requests go only between players who added each other.
    requireFriend(r.player.qid, friendId);
    // The receiver comes first and the sender second. Both are plain texts, so swapping them would
    // compile and post the delta to the wrong player.
    int64_t id = deltas_.add(friendId, r.player.qid, type, r.body, clock_.nowSeconds(), options_.deltaTtlSeconds);
    Json j = ok();
    j["delta_id"] = std::to_string(id);
    return ServiceReply::json(j);
}

ServiceReply ServiceHandler::friendQueryDeltas(const ServiceRequest& r) {
    auto friendId = friendAndRest(r.resource, false).first;
    auto q = DeltaQuery::fromBody(parseJson(r.body, "delta query"));
    requireFriend(r.player.qid, friendId);
    // The same query as the owner's, but with own set to false, so the reply leaves out expiry,
    // type and sender.
    return ServiceReply::json(deltasReply(deltas_.query(friendId, q, clock_.nowSeconds()), false));
}

// One entry that is not a text refuses the whole batch, and nothing of it is stored.
ServiceReply ServiceHandler::clientLog(const ServiceRequest& r) {
    Json body = parseJson(r.body, "log batch");
    if (!body.is_array()) badRequest("log batch must be a list of texts");
    if (body.size() > MAX_LOG_LINES) badRequest("too many log lines");
    std::vector<std::string> lines;
    for (const auto& v : body) {
        if (!v.is_string()) badRequest("log lines must be texts");
        std::string line = v.get<std::string>();
        if (line.size() > MAX_LOG_LINE) line.resize(MAX_LOG_LINE);
        lines.push_back(std::move(line));
    }
    records_.clientLog(r.player.qid, lines, clock_.nowSeconds());
    Json j = ok();
    // Counts lines that were cut as well, so it equals the number of lines sent.
    j["stored"] = lines.size();
    return ServiceReply::json(j);
}

// Every meta reply shares one envelope: the error code appears at the top and again inside
// "status", with the data under "result". Malformed input throws instead and does not get this
// envelope from here.
ServiceReply ServiceHandler::metaOperation(const std::string& op, const ServiceRequest& r) {
    Json body = parseJson(r.body, "request body");
    if (!body.is_object()) badRequest("request body must be an object");
    auto version = body.find("version");
    // The version has to be the text "1"; the number 1 is refused as well.
    if (version == body.end() || !version->is_string() || version->get<std::string>() != "1")
        throw ServiceError(600, 400, "protocol version must be \"1\"");

    int error = 0;
    std::string message = "OK";
    Json result = Json::object();
    if (op == "meta.user.get") {
        auto rec = meta_.get(r.player.qid);
        // An empty cas is left out, so the client can tell that there is no version yet from the
        // missing key.
        if (!rec.cas.empty()) result["cas"] = rec.cas;
        result["fields"] = rec.fields;
    } else if (op == "meta.user.update") {
        auto f = body.find("fields");
        if (f == body.end() || !f->is_object()) badRequest("\"fields\" must be an object");
        if (f->size() > MAX_META_FIELDS || platform::writeJson(*f).size() > MAX_META_TEXT)
            throw ServiceError(codes::OUT_OF_RANGE, 413, "meta fields too large");
        auto out = meta_.update(r.player.qid, *f, r.ifMatch);
        // A refused update does not throw: the code and message go into the envelope, together
        // with any cas that the store returned.
        if (out.error) {
            error = out.error;
            message = "version mismatch";
        }
        if (!out.cas.empty()) result["cas"] = out.cas;
    } else if (op == "query.user.graph") {
        auto stmt = body.find("stmt");
        if (stmt == body.end() || !stmt->is_string()) badRequest("\"stmt\" must be a text");
        std::string type = typeText(body, "graph-type");
        // Like the delta queries, statements are recognised, never run.
        std::string s = DeltaQuery::normalise(stmt->get<std::string>());
        // Has no value yet; each branch below either sets it or throws, so it is never read unset.
        SocialGraph::List which;
        if (s == "select * from members")
            which = SocialGraph::List::Members;
        else if (s == "select * from waitlist")
            which = SocialGraph::List::Waiting;
        else if (s == "select * from confirmlist")
            which = SocialGraph::List::Confirm;
        else
            badRequest("unsupported graph query");
        result["data"] = graph_.list(r.player.qid, type, which);
    } else {
        // Any other Meta operation lands here, and its answer replaces the whole result object.
        result = graphOperation(op, body, r);
    }
    Json j;
    j["error"] = error;
    j["status"] = Json{{"error", error}, {"message", message}};
    j["result"] = std::move(result);
    return ServiceReply::json(j);
}

// Each branch validates its lists before calling the graph. In the reply, data is keyed by player
// id, except in the last branch, where it is keyed by graph type.
ServiceHandler::Json ServiceHandler::graphOperation(const std::string& op, const Json& body, const ServiceRequest& r) {
    const std::string& me = r.player.qid;
    Json data = Json::object();
    // Writes into data by reference, so data must stay alive and unmoved until the last call.
    auto statusRecords = [&](const std::map<std::string, std::string>& statuses) {
        for (const auto& [uid, status] : statuses) data[uid] = Json{{"graph-list", status}};
    };
    if (op == "graph.user.add") {
        statusRecords(graph_.add(me, typeText(body, "graph-type"), idList(body, "uid-list"), clock_.nowSeconds()));
    } else if (op == "graph.user.remove") {
        statusRecords(graph_.remove(me, typeText(body, "graph-type"), idList(body, "uid-list")));
    } else if (op == "graph.user.checkmembership") {
        statusRecords(graph_.statuses(me, typeText(body, "graph-type"), idList(body, "uid-list")));
    } else if (op == "graph.user.getgraphlist") {
        for (const auto& [uid, types] : graph_.sharedGraphs(me, idList(body, "uid-list")))
            data[uid] = Json{{"graph-list", types}};
    } else {
        // This is the fallback for every name not matched above, and a name that is neither
        // getmembers nor getwaitlist reads the confirm list. A new graph operation needs its own
        // branch before this one.
        SocialGraph::List which = op == "graph.user.getmembers"    ? SocialGraph::List::Members
                                  : op == "graph.user.getwaitlist" ? SocialGraph::List::Waiting
                                                                   : SocialGraph::List::Confirm;
        // A type named twice is listed twice but fills the same key, so the reply holds it once.
        for (const auto& type : typeList(body, "graph-type")) data[type] = graph_.list(me, type, which);
    }
    Json result;
    result["data"] = std::move(data);
    return result;
}

} // namespace gameserver
