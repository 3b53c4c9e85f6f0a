#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// The book of what this device changed in the player's counters, so that each change reaches
// the saved profile exactly once.
//
// Every change of cash, coins (paid and bonus parts), energy, the power-up stocks and the money
// spent is an entry named by this device's id and a running number. The saved blob carries, per
// device, the highest number its values hold ("seen") and the device's entries that no copy on
// the server is known to hold yet ("open"). When another device's copy wins a save conflict, the
// open entries that copy has not seen are applied to it again, in order; an entry it has seen is
// already in its values. Store deliveries, star bonuses and the first social-login reward are
// entries too, each with the condition under which it is paid again.
//
// The store's transactions that were credited but not yet finished with the economy are kept
// per device as well ("unfinished"): their delivery ids must outlive any cap.
class ProfileLedger {
public:
    // The counters an entry changes, by their names in the blob.
    static inline const std::string CASH = "cash";
    static inline const std::string BONUS_CASH = "bonusCash";
    static inline const std::string COINS = "coins";
    static inline const std::string BONUS_COINS = "bonusCoin";
    static inline const std::string ENERGY = "energy";
    // Power-up stocks are named as in the blob's "powerUps": "AddFriends", "ExtendedGuide", ...

    // Open entries kept per device; a longer list read from a copy is cut (logged), oldest first.
    static constexpr size_t MAX_OPEN = 4096;

    struct Entry {
        int64_t n = 0;
        std::map<std::string, int64_t> d; // counter -> change
        double money = 0;                 // real money spent
        std::string delivery;             // "transaction#position" of a store delivery
        int level = 0, stars = 0;         // a star bonus of that level number for that many stars
        bool firstLogin = false;          // the first social-login reward
        nlohmann::ordered_json toJson() const;
        // Null when the value is no entry (logged by the caller).
        static std::optional<Entry> fromJson(const nlohmann::ordered_json& v);
        bool empty() const { return d.empty() && money == 0 && delivery.empty(); }
    };

    // What a replayed entry may read and change: the profile being rebuilt on the server's copy.
    struct Target {
        std::function<int64_t(const std::string& counter)> get;
        std::function<void(const std::string& counter, int64_t value)> set;
        std::function<void(double money)> addMoney;
        std::function<bool(const std::string& delivery)> hasDelivery;
        std::function<void(const std::string& delivery)> addDelivery;
        std::function<int(int level)> stars; // the copy's stars of a level number
        std::function<bool()> hadFirstLogin;
        std::function<void()> setFirstLogin;
        std::function<void(const std::string&)> report; // a replayed spend the copy cannot pay in full
    };

    // Groups the changes made while it lives into one entry (the first change makes the entry,
    // the next ones add to it); its conditions are set before the first change.
    class Scope {
    public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();
        Scope& starBonus(int level, int stars);
        Scope& firstLogin();
        Scope& delivery(const std::string& id, double money);

    private:
        friend class ProfileLedger;
        explicit Scope(ProfileLedger* ledger, bool quiet);
        ProfileLedger* ledger_;
        bool quiet_;
        bool outer_; // the outermost scope: it closes the entry
    };

    ProfileLedger() = default;

    // The device's id (DeviceIdentity, or a given one in tests).
    const std::string& device() const { return device_; }
    void setDevice(std::string device) { device_ = std::move(device); }

    // Starts recording: changes made before (a fresh profile's start values, a copy being read)
    // are the base, not entries.
    void startRecording() { recording_ = true; }
    bool recording() const { return recording_; }

    Scope begin() { return Scope(this, false); }
    // Changes inside are not entries (the energy refill follows the clock on every copy alike).
    Scope quiet() { return Scope(this, true); }

    // A counter changed by delta: added to the open scope's entry, or an entry of its own.
    void change(const std::string& counter, int64_t delta);
    void spend(double money);

    const std::vector<Entry>& open() const { return open_; }
    int64_t seen(const std::string& device) const;
    int64_t confirmed() const { return confirmed_; }
    int64_t last() const { return next_ - 1; }

    // Reads the "ledger" value of a blob (null: none). A copy the server holds (clean) confirms
    // what it has seen of this device; a copy kept on the device only (dirty) does not.
    // Unknown or damaged parts are skipped and reported to `problem`.
    void read(const nlohmann::ordered_json& value, bool serverCopy,
              const std::function<void(const std::string&)>& problem = nullptr);
    // The "ledger" value for the blob.
    nlohmann::ordered_json toJson() const;

    // Entries up to n are in a copy the server acknowledged: they are dropped from the open list.
    // Answers whether that confirmed anything new.
    bool confirm(int64_t n);

    // Rebuilt on the server's copy (read() done on this ledger, with `device` the same): the
    // entries of `mine` that copy has not seen are applied again to the target, in order, and
    // stay open. Answers how many were applied.
    size_t replay(const ProfileLedger& mine, const Target& target);

    // Store transactions credited and not yet finished with the economy.
    void openTransaction(const std::string& transaction);
    bool closeTransaction(const std::string& transaction);
    bool isUnfinished(const std::string& transaction) const;
    const std::set<std::string>& unfinished() const;
    // This device's unfinished transactions taken from another ledger (a rebuilt profile keeps
    // the purchases its own store has open).
    void keepUnfinishedOf(const ProfileLedger& other);
    // Whether an open entry of this device carries a delivery of the transaction.
    bool hasOpenDelivery(const std::string& transaction) const;

private:
    Entry& entryForChange();
    Entry* scopeEntry();

    std::string device_;
    bool recording_ = false;
    int64_t next_ = 1;
    int64_t confirmed_ = 0;
    std::map<std::string, int64_t> seen_;
    std::vector<Entry> open_;
    nlohmann::ordered_json foreignOpen_ = nlohmann::ordered_json::object(); // other devices' lists, carried
    std::map<std::string, std::set<std::string>> unfinished_;               // device -> transactions

    // The scope in force.
    int depth_ = 0;
    int quietDepth_ = 0;
    int64_t scopeN_ = 0; // the number of the outermost scope's entry, once made
    Entry pending_;      // the scope's conditions until its first change
};

} // namespace pondaro
