/*
 * Keeps a numbered journal of the profile's changes, so that they can be applied again to a copy
 * that lacks them. change() and spend() book into an entry, and a Scope gathers several changes
 * into one and tags it. toJson() and read() carry the journal in the blob, confirm() drops entries
 * up to an acknowledged number, and replay() puts the others onto another copy. For each device,
 * seen_ holds the highest entry number contained in the copy. The device id selects this device's
 * part, so it must be set before reading or booking.
 */
#include "objects/ProfileLedger.h"

#include <algorithm>
#include <cmath>

namespace pondaro {

using Json = nlohmann::ordered_json;

namespace {

// The paid and bonus part of one currency: a replayed spend the copy cannot pay from one part
// takes the rest from the other, as a spend on the device would have.
const std::pair<const std::string*, const std::string*> kCurrencies[] = {
    {&ProfileLedger::CASH, &ProfileLedger::BONUS_CASH}, {&ProfileLedger::COINS, &ProfileLedger::BONUS_COINS}};

// Also accepts a float without a fraction: 3.0 passes, 3.5 does not.
bool wholeNumber(const Json& v) {
    return v.is_number_integer() ||
           (v.is_number_float() && std::isfinite(v.get<double>()) && std::trunc(v.get<double>()) == v.get<double>());
}

// The value must be a number already. Floats are limited before the cast, because converting one
// outside the range of int64_t is undefined behaviour.
int64_t asInt(const Json& v) {
    if (v.is_number_unsigned()) return int64_t(std::min<uint64_t>(v.get<uint64_t>(), uint64_t(INT64_MAX)));
    if (v.is_number_integer()) return v.get<int64_t>();
    return int64_t(std::clamp(v.get<double>(), -9.0e15, 9.0e15));
}

} // namespace

// --- Entries --------------------------------------------------------------------------------

Json ProfileLedger::Entry::toJson() const {
    // Fields at their default are left out, and fromJson() gives them the same defaults back.
    Json j = Json::object();
    j["n"] = n;
    if (!d.empty()) {
        Json changes = Json::object();
        for (const auto& [k, v] : d) changes[k] = v;
        j["d"] = std::move(changes);
    }
    if (money != 0) j["money"] = money;
    if (!delivery.empty()) j["buy"] = delivery;
    if (level > 0) {
        j["lv"] = level;
        j["st"] = stars;
    }
    if (firstLogin) j["first"] = true;
    return j;
}

// One malformed field rejects the whole entry, so that a replay never applies part of a change.
// Unknown keys are ignored, and a level is valid only together with its stars.
std::optional<ProfileLedger::Entry> ProfileLedger::Entry::fromJson(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    auto n = v.find("n");
    if (n == v.end() || !wholeNumber(*n) || asInt(*n) <= 0) return std::nullopt;
    Entry e;
    e.n = asInt(*n);
    if (auto d = v.find("d"); d != v.end()) {
        if (!d->is_object()) return std::nullopt;
        for (auto it = d->begin(); it != d->end(); ++it) {
            if (!wholeNumber(*it)) return std::nullopt;
            e.d[it.key()] = asInt(*it);
        }
    }
    if (auto m = v.find("money"); m != v.end()) {
        if (!m->is_number() || !std::isfinite(m->get<double>()) || m->get<double>() < 0) return std::nullopt;
        e.money = m->get<double>();
    }
    if (auto b = v.find("buy"); b != v.end()) {
        if (!b->is_string()) return std::nullopt;
        e.delivery = b->get<std::string>();
    }
    if (auto lv = v.find("lv"); lv != v.end()) {
        auto st = v.find("st");
        if (!wholeNumber(*lv) || st == v.end() || !wholeNumber(*st)) return std::nullopt;
        e.level = int(std::clamp<int64_t>(asInt(*lv), 0, INT32_MAX));
        e.stars = int(std::clamp<int64_t>(asInt(*st), 0, 3));
    }
    if (auto f = v.find("first"); f != v.end()) {
        if (!f->is_boolean()) return std::nullopt;
        e.firstLogin = f->get<bool>();
    }
    return e;
}

// --- Scopes ---------------------------------------------------------------------------------

ProfileLedger::Scope::Scope(ProfileLedger* ledger, bool quiet) : ledger_(ledger), quiet_(quiet), outer_(false) {
    if (quiet_) {
        ++ledger_->quietDepth_;
        return;
    }
    // Only the outermost scope starts a new entry. A nested one finds the depth above 0 and adds
    // to the entry of the scope around it.
    outer_ = ledger_->depth_++ == 0;
    if (outer_) {
        ledger_->scopeN_ = 0;
        ledger_->pending_ = Entry{};
    }
}

ProfileLedger::Scope::~Scope() {
    if (quiet_) {
        --ledger_->quietDepth_;
        return;
    }
    --ledger_->depth_;
    // Changes after the outermost scope must not land in its entry, so its number is forgotten.
    if (outer_) ledger_->scopeN_ = 0;
}

// Tags may come before or after the scope's first change: without an entry yet they wait in
// pending_, which entryForChange() copies. A scope with tags but no booked change leaves no entry.
ProfileLedger::Scope& ProfileLedger::Scope::starBonus(int level, int stars) {
    Entry* e = ledger_->scopeEntry();
    Entry& target = e ? *e : ledger_->pending_;
    target.level = level;
    target.stars = stars;
    return *this;
}

ProfileLedger::Scope& ProfileLedger::Scope::firstLogin() {
    Entry* e = ledger_->scopeEntry();
    (e ? *e : ledger_->pending_).firstLogin = true;
    return *this;
}

ProfileLedger::Scope& ProfileLedger::Scope::delivery(const std::string& id, double money) {
    Entry* e = ledger_->scopeEntry();
    Entry& target = e ? *e : ledger_->pending_;
    target.delivery = id;
    // Money adds up over several calls in a scope, while the delivery id is replaced by the
    // latest.
    if (std::isfinite(money) && money > 0) target.money += money;
    return *this;
}

// --- Recording ------------------------------------------------------------------------------

ProfileLedger::Entry* ProfileLedger::scopeEntry() {
    // Null until the scope has booked something, and again if confirm() has removed its entry
    // meanwhile.
    if (depth_ == 0 || scopeN_ == 0) return nullptr;
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->n == scopeN_) return &*it;
    return nullptr;
}

// Outside a scope a new entry is made for each change. Its number is counted as seen at once,
// because the profile's values include the change from now on.
ProfileLedger::Entry& ProfileLedger::entryForChange() {
    if (Entry* e = scopeEntry()) return *e;
    Entry e = depth_ > 0 ? pending_ : Entry{};
    e.n = next_++;
    seen_[device_] = std::max(seen(device_), e.n);
    open_.push_back(std::move(e));
    if (depth_ > 0) scopeN_ = open_.back().n;
    return open_.back();
}

void ProfileLedger::change(const std::string& counter, int64_t delta) {
    if (!recording_ || quietDepth_ > 0 || delta == 0) return;
    Entry& e = entryForChange();
    // Changes of one counter are summed within the entry: +5 and then -2 leaves +3. A sum of 0
    // removes the counter, but the entry and its number stay.
    int64_t& v = e.d[counter];
    v += delta;
    if (v == 0) e.d.erase(counter);
}

void ProfileLedger::spend(double money) {
    if (!recording_ || quietDepth_ > 0 || !std::isfinite(money) || money <= 0) return;
    entryForChange().money += money;
}

int64_t ProfileLedger::seen(const std::string& device) const {
    auto it = seen_.find(device);
    return it == seen_.end() ? 0 : it->second;
}

// --- The blob's form ------------------------------------------------------------------------

void ProfileLedger::read(const Json& value, bool serverCopy, const std::function<void(const std::string&)>& problem) {
    // Damage is reported and skipped piece by piece, so that one bad part does not cost the rest
    // of the ledger. The problem callback may be empty.
    auto report = [&](const std::string& what) {
        if (problem) problem("ledger: " + what);
    };
    // The contents are replaced, but next_ and confirmed_ are kept, so that reading an older copy
    // cannot make the numbering go back.
    seen_.clear();
    open_.clear();
    foreignOpen_ = Json::object();
    unfinished_.clear();
    if (value.is_null()) return;
    if (!value.is_object()) return report("not an object; read as empty");
    if (auto s = value.find("seen"); s != value.end()) {
        if (s->is_object()) {
            for (auto it = s->begin(); it != s->end(); ++it) {
                if (wholeNumber(*it) && asInt(*it) >= 0)
                    seen_[it.key()] = asInt(*it);
                else
                    report("\"seen\" of " + it.key() + " is not a count; skipped");
            }
        } else {
            report("\"seen\" is not an object; skipped");
        }
    }
    if (auto o = value.find("open"); o != value.end()) {
        if (o->is_object()) {
            for (auto it = o->begin(); it != o->end(); ++it) {
                // Another device's entries are kept as raw JSON and written back by toJson(); only
                // this device's are parsed.
                if (it.key() != device_) {
                    if (it->is_array()) foreignOpen_[it.key()] = *it;
                    continue;
                }
                if (!it->is_array()) {
                    report("this device's open entries are not a list; skipped");
                    continue;
                }
                for (const auto& raw : *it) {
                    auto e = Entry::fromJson(raw);
                    if (!e) {
                        report("an open entry is damaged; skipped: " + raw.dump());
                        continue;
                    }
                    // Numbers must rise strictly, because the last entry is taken as the highest
                    // when next_ is worked out below.
                    if (!open_.empty() && e->n <= open_.back().n) {
                        report("open entry " + std::to_string(e->n) + " out of order; skipped");
                        continue;
                    }
                    open_.push_back(std::move(*e));
                }
            }
        } else {
            report("\"open\" is not an object; skipped");
        }
    }
    if (open_.size() > MAX_OPEN) {
        report(std::to_string(open_.size()) + " open entries; the oldest beyond " + std::to_string(MAX_OPEN) +
               " dropped");
        open_.erase(open_.begin(), open_.end() - long(MAX_OPEN));
    }
    if (auto u = value.find("unfinished"); u != value.end()) {
        if (u->is_object()) {
            for (auto it = u->begin(); it != u->end(); ++it) {
                if (!it->is_array()) {
                    report("\"unfinished\" of " + it.key() + " is not a list; skipped");
                    continue;
                }
                for (const auto& t : *it)
                    if (t.is_string() && !t.get<std::string>().empty())
                        unfinished_[it.key()].insert(t.get<std::string>());
            }
        } else {
            report("\"unfinished\" is not an object; skipped");
        }
    }
    const int64_t mine = seen(device_);
    // Above the numbers seen and still open: with 7 seen and 9 the last open entry, the next is at
    // least 10. Reusing a number would make a replay take a new change for one already contained.
    next_ = std::max(next_, std::max(mine, open_.empty() ? int64_t(0) : open_.back().n) + 1);
    // What a server copy has seen of this device is on the server, so those entries need no
    // replay.
    if (serverCopy) confirm(mine);
}

Json ProfileLedger::toJson() const {
    Json j = Json::object();
    if (!seen_.empty()) {
        Json s = Json::object();
        for (const auto& [dev, n] : seen_) s[dev] = n;
        j["seen"] = std::move(s);
    }
    Json open = foreignOpen_;
    if (!open_.empty()) {
        Json mine = Json::array();
        for (const auto& e : open_) mine.push_back(e.toJson());
        open[device_] = std::move(mine);
    } else {
        // Without open entries this device's key must not appear in the result.
        open.erase(device_);
    }
    if (!open.empty()) j["open"] = std::move(open);
    Json u = Json::object();
    for (const auto& [dev, set] : unfinished_)
        if (!set.empty()) u[dev] = Json(std::vector<std::string>(set.begin(), set.end()));
    if (!u.empty()) j["unfinished"] = std::move(u);
    // An empty ledger becomes null, which read() takes as empty without a report.
    return j.empty() ? Json() : j;
}

// --- Confirmation and replay ----------------------------------------------------------------

bool ProfileLedger::confirm(int64_t n) {
    // Acknowledgements only move forward. With entries 4, 5 and 6 open, confirm(5) leaves 6, and a
    // late confirm(4) changes nothing and answers false.
    if (n <= confirmed_) return false;
    confirmed_ = n;
    // The scope's entry may go too: a later change in the scope then makes an entry of its own.
    open_.erase(std::remove_if(open_.begin(), open_.end(), [n](const Entry& e) { return e.n <= n; }), open_.end());
    return true;
}

// Applies the open entries of `mine` to the copy this ledger belongs to, with the copy's values
// reached through the target. If the target's set() ends in a setter that books here, booking must
// be off or quiet meanwhile, or a change is recorded twice. Returns how many entries were paid,
// not how many were taken over.
size_t ProfileLedger::replay(const ProfileLedger& mine, const Target& t) {
    // Read before the loop, which raises the seen number itself.
    const int64_t seenHere = seen(device_);
    std::map<int, int> stars; // the copy's stars per level as the replay raises them
    size_t applied = 0;
    for (const Entry& e : mine.open_) {
        if (e.n <= seenHere) continue; // in the copy's values already
        bool pay = true;
        if (!e.delivery.empty() && t.hasDelivery && t.hasDelivery(e.delivery)) pay = false;
        if (e.level > 0 && t.stars) {
            auto [it, fresh] = stars.try_emplace(e.level, 0);
            if (fresh) it->second = t.stars(e.level);
            // A star bonus is paid only for more stars than the copy has. If it holds 2 for a
            // level, an entry for 2 is skipped and one for 3 is paid; a second entry for 3 is then
            // skipped too.
            if (it->second >= e.stars)
                pay = false;
            else
                it->second = e.stars;
        }
        if (e.firstLogin && t.hadFirstLogin && t.hadFirstLogin()) pay = false;
        if (pay) {
            std::map<std::string, int64_t> rest = e.d;
            for (const auto& [paidName, bonusName] : kCurrencies) {
                auto p = rest.find(*paidName), b = rest.find(*bonusName);
                if (p == rest.end() && b == rest.end()) continue;
                int64_t paid = t.get(*paidName) + (p == rest.end() ? 0 : p->second);
                int64_t bonus = t.get(*bonusName) + (b == rest.end() ? 0 : b->second);
                // A shortfall moves to the other part. With 10 paid and 5 bonus, a paid spend of
                // 12 gives -2, so the result is 0 paid and 3 bonus. A spend of 20 exceeds both:
                // paid -10 makes bonus -5, which returns to paid as -5 and is reported and cut to
                // 0.
                if (paid < 0) {
                    bonus += paid;
                    paid = 0;
                }
                if (bonus < 0) {
                    paid += bonus;
                    bonus = 0;
                }
                if (paid < 0) {
                    if (t.report)
                        t.report("replayed entry " + std::to_string(e.n) + " spends " + std::to_string(-paid) + " " +
                                 *paidName + " more than the copy holds; taken to 0");
                    paid = 0;
                }
                t.set(*paidName, paid);
                t.set(*bonusName, bonus);
                // Both parts are settled, so they leave the map, or the loop below would apply
                // them again.
                if (p != rest.end()) rest.erase(p);
                if (auto b2 = rest.find(*bonusName); b2 != rest.end()) rest.erase(b2);
            }
            // The other counters have no second part to draw on and stop at 0.
            for (const auto& [counter, delta] : rest) t.set(counter, std::max<int64_t>(0, t.get(counter) + delta));
            if (e.money > 0 && t.addMoney) t.addMoney(e.money);
            if (!e.delivery.empty() && t.addDelivery) t.addDelivery(e.delivery);
            if (e.firstLogin && t.setFirstLogin) t.setFirstLogin();
            ++applied;
        }
        // Open until a save of the copy with it lands.
        open_.push_back(e);
        // Entries that were not paid are carried over and counted as seen as well, so a later
        // replay onto this copy does not weigh them again.
        seen_[device_] = std::max(seen(device_), e.n);
    }
    // New entries must be numbered after those of the ledger replayed from, including ones it has
    // already dropped.
    next_ = std::max(next_, mine.next_);
    confirmed_ = std::max(confirmed_, mine.confirmed_);
    return applied;
}

// --- Unfinished store transactions ----------------------------------------------------------

void ProfileLedger::openTransaction(const std::string& transaction) {
    if (!transaction.empty()) unfinished_[device_].insert(transaction);
}

bool ProfileLedger::closeTransaction(const std::string& transaction) {
    auto it = unfinished_.find(device_);
    // True only for the call that removes the transaction, so a repeated call answers false. A set
    // left empty is omitted by toJson().
    return it != unfinished_.end() && it->second.erase(transaction) > 0;
}

// Looks through the lists of all devices, unlike unfinished(), which gives only this device's.
bool ProfileLedger::isUnfinished(const std::string& transaction) const {
    for (const auto& [dev, set] : unfinished_)
        if (set.count(transaction)) return true;
    return false;
}

// Returns a reference to the live set, so closing a transaction while iterating over it
// invalidates the iterator at that element; copy the set first.
const std::set<std::string>& ProfileLedger::unfinished() const {
    static const std::set<std::string> none;
    auto it = unfinished_.find(device_);
    return it == unfinished_.end() ? none : it->second;
}

// Only this device's list is taken from the other ledger, and a missing one there clears it here.
// The lists of other devices stay as this copy has them.
void ProfileLedger::keepUnfinishedOf(const ProfileLedger& other) {
    auto it = other.unfinished_.find(device_);
    if (it == other.unfinished_.end())
        unfinished_.erase(device_);
    else
        unfinished_[device_] = it->second;
}

// True while an entry crediting part of the transaction still waits for confirm(). The "#" keeps a
// longer id with the same beginning from matching.
bool ProfileLedger::hasOpenDelivery(const std::string& transaction) const {
    const std::string prefix = transaction + "#";
    for (const auto& e : open_)
        if (e.delivery.rfind(prefix, 0) == 0) return true;
    return false;
}

} // namespace pondaro
