/*
 * Checks the process-wide network switch, which starts on and sends an event only when its value
 * changes. The fixture listens for both events and notes each in seen, together with the switch's
 * value at that moment.
 */
#include "qdk/QdkTestSupport.h"

using qdk::NetworkManager;

namespace {

class NetworkManagerTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        for (const auto& type : {NetworkManager::NETWORK_ENABLED, NetworkManager::NETWORK_DISABLED})
            NetworkManager::instance().addEventListener(type, [this](platform::Event& e) {
                // The value is read inside the listener, so "network_disabled:off" proves that the
                // switch had changed before the event went out.
                seen.push_back(e.type() + (NetworkManager::networkEnabled() ? ":on" : ":off"));
            });
    }
    std::vector<std::string> seen;
};

TEST_F(NetworkManagerTest, StartsOnAndSettingTheSameValueIsSilent) {
    EXPECT_TRUE(NetworkManager::networkEnabled());
    NetworkManager::setNetworkEnabled(true);
    EXPECT_TRUE(seen.empty());
}

TEST_F(NetworkManagerTest, OnlyChangesAreAnnouncedAndListenersSeeTheNewValue) {
    NetworkManager::setNetworkEnabled(false);
    NetworkManager::setNetworkEnabled(false);
    NetworkManager::setNetworkEnabled(true);
    NetworkManager::setNetworkEnabled(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"network_disabled:off", "network_enabled:on"}));
}

TEST_F(NetworkManagerTest, ResetKeepsTheInstanceAndDropsItsListeners) {
    NetworkManager* before = &NetworkManager::instance();
    NetworkManager::setNetworkEnabled(false);
    NetworkManager::resetForTests();
    EXPECT_EQ(&NetworkManager::instance(), before);
    EXPECT_TRUE(NetworkManager::networkEnabled());
    NetworkManager::setNetworkEnabled(false);
    // The one entry comes from the change before the reset. Neither the reset nor the change after
    // it reached the old listener.
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
