#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

struct OtherAccount;

// The guest's (the device's anonymous account's) paid currency moves into the social account
// that logs in once and only once. The amounts come from the guest's own saved copy, never from
// the settings file: that copy gives them up in the very save that records the move (its
// "mergeOut", numbered), and the social copy records the number of the last move it applied
// ("mergesIn"), so a replay after a kill or a guest <-> social round trip pays nothing. A copy the
// device holds that the server has not seen yet (a guest who played offline) is sent with the move.
class AnonymousMerge {
public:
    // Zero-based positions of the highest unlocked region and of the last unlocked level in it,
    // as the guest summary of the settings file keeps them.
    struct Reach {
        int region = 0;
        int level = 0;
        bool operator==(const Reach&) const = default;
    };

    // What one look at the guest's copy decides.
    struct Plan {
        bool write = false;          // the guest's copy is saved as `copy` before anything is credited
        nlohmann::ordered_json copy; // the guest's copy after the move
        int32_t seq = 0;             // the move the social account applies now (0: none)
        int32_t cash = 0, coins = 0; // what that move credits
        int32_t settledSeq = 0;      // a move the social account holds already, not yet marked done
        std::string note;            // why the guest's currency stays where it is, when it does
    };
    // The guest's copy (null: the guest has none), whether the server has not seen it yet, the
    // social account and the last move it applied from this guest.
    static Plan plan(const nlohmann::ordered_json& guestCopy, bool deviceOnly, const std::string& socialQid,
                     int32_t applied);
    // The reach of a copy's "levelsInfo" on a map whose regions hold these numbers of levels, read
    // the way the profile reads a blob and writes the summary.
    static Reach reachOf(const nlohmann::ordered_json& levelsInfo, const std::vector<size_t>& regionSizes);

    struct Outcome {
        bool read = false;   // the guest's copy was read and settled; else nothing may be credited
        std::string problem; // why not
        bool hasCopy = false;
        Plan plan;
        Reach reach; // of the guest's copy
    };
    using Done = std::function<void(const Outcome&)>;
    // Reads the guest's copy through the storage handler and saves it as the plan says (a copy
    // that moved on meanwhile is read again, at most three times). Answers once, on a later turn.
    static void settle(std::shared_ptr<OtherAccount> guest, const std::string& socialQid, int32_t applied,
                       std::vector<size_t> regionSizes, Done done);
    // The social copy that holds the move is saved: the guest's copy marks the move done, so a
    // guest login no longer asks the next social login to look. Best effort: a later look does it.
    static void confirm(std::shared_ptr<OtherAccount> guest, int32_t seq);
};

} // namespace pondaro
