#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The desktop's fake social network, kept in "sdk/social.json" under the storage directory:
//   {"me": "100000000000001",
//    "accounts": [{"qid": "100000000000001", "firstName": "Robin", "lastName": "Player",
//                  "picSquare": "https://example.com/robin.png"},
//                 {"qid": "100000000000002", "name": "Ann Lee", "usesApp": false,
//                  "scores": {"mobile_12": 4200}}],
//    "friendships": [["100000000000001", "100000000000002"]]}
// "me" is the account this install uses. Ids follow the anonymous player's rules. Without the
// file one account of its own is made and written there; a damaged file is left for the player
// to mend and nothing is served from it.
class SdkSocialNetwork {
public:
    static inline const std::string FILE = "sdk/social.json";

    struct Account {
        std::string qid;
        std::string firstName;
        std::string lastName;
        std::string name;
        std::string picSquare;
        bool usesApp = true;
        std::map<std::string, int32_t> scores; // board name -> score
    };
    enum class Friends { all, appUsing, nonAppUsing };

    // Reads the file (or makes it); false with the error naming the file and what is wrong.
    bool load(std::string* error);
    bool loaded() const { return loaded_; }

    const Account& me() const { return accounts_.at(me_); }
    const Account* account(const std::string& qid) const;
    // The friends of this install's account in the order the file lists the friendships.
    std::vector<const Account*> friends(Friends kind) const;

    // What the friend lists carry for an account: names, picture and "snid" "1".
    static nlohmann::ordered_json friendRecord(const Account& a);
    // What the user-info answer carries: names and picture.
    static nlohmann::ordered_json profileRecord(const Account& a);
    // Checks a file's text; the parsed network or the error.
    static std::optional<SdkSocialNetwork> parse(const std::string& text, std::string* error);

private:
    std::map<std::string, Account> accounts_;
    std::vector<std::string> order_;
    std::vector<std::pair<std::string, std::string>> friendships_;
    std::string me_;
    bool loaded_ = false;
};

} // namespace platform
