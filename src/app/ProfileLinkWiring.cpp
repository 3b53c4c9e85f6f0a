/*
 * Fills a table of callbacks with lambdas that forward to the player profile manager or the energy
 * manager. Control comes in through the table: a caller runs an entry, the lambda asks GlobalValue
 * for the manager and passes the arguments on. Without that manager, entries that return nothing
 * do nothing and the others answer an empty object, an empty list or null. install() itself calls
 * no manager, so it can run before they exist.
 */
#include "app/ProfileLinkWiring.h"

#include "engine/classes/ProfileLink.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"

namespace pondaro {

void ProfileLinkWiring::install() {
    auto& l = ProfileLink::current();
    // The registry is read on each call instead of capturing a manager here, so an entry follows a
    // manager that is made, replaced or reset after install().
    auto ppm = [] { return GlobalValue::playerProManager; };
    auto energy = [] { return GlobalValue::energyManager; };
    // Without a manager the answer is an empty object, not a JSON null, so it can still be read as
    // a map of friends.
    l.inGameFriends = [ppm] { return ppm() ? ppm()->inGameFriends() : nlohmann::ordered_json::object(); };
    l.setPlayerSNFriend = [ppm](const nlohmann::ordered_json& f) {
        if (ppm()) ppm()->setPlayerSNFriend(f);
    };
    l.setPlayerSNInfo = [ppm](const nlohmann::ordered_json& i) {
        if (ppm()) ppm()->setPlayerSNInfo(i);
    };
    l.receiveFriendEnergy = [energy](const std::string& id) {
        if (energy()) energy()->receiveFriendEnergy(id);
    };
    l.eligibleEnergyAskFriends = [energy](int64_t age) {
        return energy() ? energy()->getEligibleEnergyAskFriends(age) : std::vector<std::string>{};
    };
    l.setEnergyAskFriends = [energy](const std::vector<std::string>& q) {
        if (energy()) energy()->setEnergyAskFriends(q);
    };
    l.stopEnergy = [energy] {
        if (energy()) energy()->stop();
    };
    l.setEnergyValuesBasedOnExperiments = [energy] {
        if (energy()) energy()->setEngergyValuesBasedOnExperiments();
    };
    l.saveData = [ppm] {
        if (ppm()) ppm()->saveData();
    };
    l.fetchPlayerInfoData = [ppm](const std::shared_ptr<MobileUserData>& b) {
        if (ppm()) ppm()->fetchPlayerInfoData(b);
    };
    l.getFriendBubble = [ppm](const std::string& q) { return ppm() ? ppm()->getFriendBubble(q, true) : nullptr; };
    l.ensureFriendInfo = [ppm](const std::string& q) {
        // Called for its effect on the manager alone: whatever it returns is dropped.
        if (ppm()) ppm()->getFriendInfo(q, true);
    };
    l.playerInfo = [ppm] { return ppm() ? ppm()->playerInfo() : nullptr; };
    l.mergeTwoPlayerInfo = [ppm](const std::shared_ptr<PlayerInfo>& p) {
        if (ppm()) ppm()->mergeTwoPlayerInfo(p);
    };
    l.shallowMergeTwoPlayerInfo = [ppm](const nlohmann::json& s) {
        if (ppm()) ppm()->shallowMergeTwoPlayerInfo(s);
    };
    l.reverseShallowMergeTwoPlayerInfo = [ppm](const nlohmann::json& s) {
        if (ppm()) ppm()->reverseShallowMergeTwoPlayerInfo(s);
    };
    l.resetCashAndCoins = [ppm] {
        if (ppm()) ppm()->resetCashAndCoins();
    };
    l.syncLocalPlayerInfoData = [ppm] {
        if (ppm()) ppm()->syncLocalPlayerInfoData();
    };
    l.initPlayerInfoData = [ppm] {
        if (ppm()) ppm()->initPlayerInfoData();
    };
    l.rebuildAfterConflict = [ppm](const std::shared_ptr<MobileUserData>& server,
                                   const std::shared_ptr<MobileUserData>& device) {
        if (ppm()) ppm()->rebuildAfterConflict(server, device);
    };
}

} // namespace pondaro
