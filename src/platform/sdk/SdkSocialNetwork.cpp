/*
 * Loads, checks and queries the desktop's social network. load reads the storage file, or makes
 * and writes a first one, and both ways pass the text through parse, which builds a separate
 * network and returns it only when its checks have passed. The queries rest on what parse
 * guarantees: me_ and both ends of each friendship name existing accounts, so they can be looked
 * up with at(). Before a successful load there is no account for me() to return.
 */
#include "platform/sdk/SdkSocialNetwork.h"

#include <cstdint>
#include <set>

#include "platform/JsonWriter.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkAnonymousAccount.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;

// Copies an optional text field. A missing or null field leaves out as it was and counts as
// success; a value of another type fails with a message such as "accounts[2].name must be a text".
// The error pointer may be null.
bool optionalText(const Json& record, const char* key, std::string& out, const std::string& where, std::string* error) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = where + "." + key + " must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}
} // namespace

std::optional<SdkSocialNetwork> SdkSocialNetwork::parse(const std::string& text, std::string* error) {
    std::string why;
    auto root = parseJsonStrict(text, &why);
    // Every failure of parse returns through here, so each message starts with the file name and
    // the caller may pass a null error.
    auto fail = [&](const std::string& what) -> std::optional<SdkSocialNetwork> {
        if (error) *error = FILE + ": " + what;
        return std::nullopt;
    };
    if (!root) return fail(why);
    if (!root->is_object()) return fail("not a JSON object");
    SdkSocialNetwork net;
    auto accounts = root->find("accounts");
    if (accounts == root->end() || !accounts->is_array()) return fail("\"accounts\" must be a list");
    for (size_t i = 0; i < accounts->size(); ++i) {
        const Json& a = (*accounts)[i];
        const std::string where = "accounts[" + std::to_string(i) + "]";
        if (!a.is_object()) return fail(where + " must be a record");
        auto qid = a.find("qid");
        // The type is tested before get, which would throw for a value that is not a text.
        if (qid == a.end() || !qid->is_string() || !SdkAnonymousAccount::validQid(qid->get<std::string>()))
            return fail(where + ".qid must be a player id of 1 to 20 digits, not 0");
        Account acc;
        acc.qid = qid->get<std::string>();
        // A second record with the same id would overwrite the first in the map, so the whole file
        // is refused.
        if (net.accounts_.count(acc.qid)) return fail(where + ".qid " + acc.qid + " is listed twice");
        std::string sub;
        // The field errors go into sub first, so that fail can put the file name in front.
        if (!optionalText(a, "firstName", acc.firstName, where, &sub) ||
            !optionalText(a, "lastName", acc.lastName, where, &sub) ||
            !optionalText(a, "name", acc.name, where, &sub) ||
            !optionalText(a, "picSquare", acc.picSquare, where, &sub))
            return fail(sub);
        // Without a name of its own the account gets one from its parts: Ann and Lee give "Ann
        // Lee", and Ann alone gives "Ann" without a trailing space.
        if (acc.name.empty()) acc.name = acc.lastName.empty() ? acc.firstName : acc.firstName + " " + acc.lastName;
        if (auto u = a.find("usesApp"); u != a.end()) {
            if (!u->is_boolean()) return fail(where + ".usesApp must be true or false");
            acc.usesApp = u->get<bool>();
        }
        if (auto sc = a.find("scores"); sc != a.end()) {
            if (!sc->is_object()) return fail(where + ".scores must be a record of board names and scores");
            for (auto it = sc->begin(); it != sc->end(); ++it) {
                // is_number_integer refuses 12.5 and even 12.0; the limits refuse 3000000000,
                // which an int32_t cannot hold.
                if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
                    return fail(where + ".scores." + it.key() + " must be a whole number");
                acc.scores[it.key()] = static_cast<int32_t>(it->get<int64_t>());
            }
        }
        net.order_.push_back(acc.qid);
        net.accounts_[acc.qid] = std::move(acc);
    }
    auto me = root->find("me");
    if (me == root->end() || !me->is_string()) return fail("\"me\" must name the account this install uses");
    net.me_ = me->get<std::string>();
    if (!net.accounts_.count(net.me_)) return fail("\"me\" " + net.me_ + " is not one of the accounts");
    if (auto fs = root->find("friendships"); fs != root->end()) {
        if (!fs->is_array()) return fail("\"friendships\" must be a list of pairs of player ids");
        for (size_t i = 0; i < fs->size(); ++i) {
            const Json& p = (*fs)[i];
            const std::string where = "friendships[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                return fail(where + " must be a pair of player ids");
            std::string a = p[0].get<std::string>(), b = p[1].get<std::string>();
            if (!net.accounts_.count(a) || !net.accounts_.count(b)) return fail(where + " names an unknown account");
            if (a == b) return fail(where + " pairs an account with itself");
            // The same pair may be listed twice or reversed; friends() drops the repeats.
            net.friendships_.emplace_back(a, b);
        }
    }
    net.loaded_ = true;
    return net;
}

bool SdkSocialNetwork::load(std::string* error) {
    const std::string file = Storage::storagePath(FILE);
    if (Storage::exists(file)) {
        std::string why;
        auto text = Storage::readFile(file, &why);
        if (!text) {
            if (error) *error = FILE + " cannot be read: " + why;
            return false;
        }
        // A bad file ends the load with this object unchanged and the file untouched; no fresh
        // account is made over it.
        auto net = parse(*text, error);
        if (!net) return false;
        *this = std::move(*net);
        return true;
    }
    // One account of its own and no friends, kept so that the id stays across runs.
    auto qid = SdkAnonymousAccount::newQid(error);
    if (!qid) return false;
    Json root = Json::object();
    root["me"] = *qid;
    root["accounts"] =
        Json::array({Json{{"qid", *qid}, {"firstName", "Desktop"}, {"lastName", "Player"}, {"picSquare", ""}}});
    root["friendships"] = Json::array();
    const std::string text = writeJson(root) + "\n";
    std::string why;
    // Written before it is adopted: if the write fails, the load fails too, since an id that was
    // not kept would be a different one on the next run.
    if (!Storage::writeFileAtomic(file, text, &why)) {
        if (error) *error = "could not write " + FILE + ": " + why;
        return false;
    }
    // The new text takes the same path as one read from disk, so the first run and the later ones
    // end in the same state.
    auto net = parse(text, error);
    if (!net) return false;
    *this = std::move(*net);
    return true;
}

const SdkSocialNetwork::Account* SdkSocialNetwork::account(const std::string& qid) const {
    auto it = accounts_.find(qid);
    return it == accounts_.end() ? nullptr : &it->second;
}

// Walks the friendships and takes the other end of each pair that contains me_. The pointers lead
// into accounts_, so they are valid only until a later successful load replaces the network.
std::vector<const SdkSocialNetwork::Account*> SdkSocialNetwork::friends(Friends kind) const {
    std::vector<const Account*> out;
    std::set<std::string> seen;
    for (const auto& [a, b] : friendships_) {
        // With A as me_, the pairs A-B, C-A, B-A and B-C give B and C: B-A repeats B, and B-C does
        // not contain A.
        const std::string* other = a == me_ ? &b : (b == me_ ? &a : nullptr);
        if (!other || !seen.insert(*other).second) continue;
        const Account& acc = accounts_.at(*other);
        if (kind == Friends::appUsing && !acc.usesApp) continue;
        if (kind == Friends::nonAppUsing && acc.usesApp) continue;
        out.push_back(&acc);
    }
    return out;
}

nlohmann::ordered_json SdkSocialNetwork::friendRecord(const Account& a) {
    Json r = Json::object();
    r["firstName"] = a.firstName;
    r["lastName"] = a.lastName;
    r["name"] = a.name;
    r["picSquare"] = a.picSquare;
    r["snid"] = "1";
    return r;
}

nlohmann::ordered_json SdkSocialNetwork::profileRecord(const Account& a) {
    Json r = Json::object();
    r["firstName"] = a.firstName;
    r["lastName"] = a.lastName;
    r["picSquare"] = a.picSquare;
    return r;
}

} // namespace platform
