// The test switches: forced answers, delays, dropped replies and the control endpoint.
#include <gtest/gtest.h>

#include <thread>

#include "RecordStore.h"
#include "ServerTestSupport.h"

using gameserver::FaultSwitches;
using servertest::RawClient;

namespace {

// Fixture for the tests below: a started server whose options accept the switches, one client on
// its port, and a token for alice that lasts 3600 seconds. Switches are set on the server object
// directly or through the control endpoint, and the saves and reads then show their effect.
class FaultSwitchesTest : public ::testing::Test {
protected:
    // The port is read only after start(0) has bound one, so the client has to be made after that
    // call.
    void SetUp() override {
        server.start(0);
        client = std::make_unique<RawClient>(server.port());
        token = server.issueToken("alice", 3600);
    }
    servertest::RawReply save(const std::string& data) {
        return client->op("/dv/user.blob.set.php/mobileuser", "user.blob.set", token, data);
    }

    // Declared before the client, so it is destroyed after it: the client goes while its server
    // still exists.
    gameserver::GameServer server{servertest::testOptions()};
    std::unique_ptr<RawClient> client;
    std::string token;
};

TEST_F(FaultSwitchesTest, ForcedAnswersTouchNothing) {
    struct Case {
        FaultSwitches::Kind kind;
        int httpStatus;
        int error; // -1: body is not JSON
    } cases[] = {
        {FaultSwitches::Kind::Conflict, 200, 409},
        {FaultSwitches::Kind::Forbidden, 403, 403},
        {FaultSwitches::Kind::NonJson, 200, -1},
    };
    // Each switch is set with a count of 1 and used up by the save that follows, so the next case
    // starts with none left over.
    for (const auto& c : cases) {
        server.faults().set(c.kind, "user.blob.set", 1);
        auto r = save("data");
        EXPECT_EQ(r.status, c.httpStatus);
        EXPECT_EQ(r.error(), c.error) << r.body;
        if (c.error < 0) {
            EXPECT_TRUE(r.json.is_null());
        }
    }
    // Has to be counted before the save below, which goes through and stores a blob of its own.
    EXPECT_EQ(server.records().count("blobs"), 0);
    EXPECT_EQ(save("data").error(), 0) << "each switch was for one request";
}

TEST_F(FaultSwitchesTest, SwitchesApplyToTheirOperationOnly) {
    server.faults().set(FaultSwitches::Kind::Forbidden, "user.blob.get");
    EXPECT_EQ(save("data").error(), 0);
    auto get = client->op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}");
    EXPECT_EQ(get.error(), 403);
    EXPECT_EQ(client->op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}").error(), 403)
        << "a switch without a count stays on";
    server.faults().clear();
    EXPECT_EQ(client->op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}").error(), 0);
}

TEST_F(FaultSwitchesTest, DelayedReplyStillArrives) {
    server.faults().set(FaultSwitches::Kind::Delay, "", 1, 50);
    EXPECT_EQ(save("late").error(), 0);
}

TEST_F(FaultSwitchesTest, DroppedReplyIsHeldUntilReleased) {
    server.faults().set(FaultSwitches::Kind::Drop, "user.blob.set", 1);
    // A client of its own with a limit of 300, so that giving up on the lost answer does not take
    // long or disturb the fixture's client.
    RawClient impatient(server.port(), 300);
    auto r = impatient.op("/dv/user.blob.set.php/mobileuser", "user.blob.set", token, "saved, answer lost");
    EXPECT_EQ(r.status, 0) << "no answer came";
    EXPECT_EQ(server.faults().heldCount(), 1);
    server.faults().releaseHeld();
    // The held request leaves on its own thread some time after the release, so the count is
    // polled: 200 rounds of 5 ms, about one second at most.
    for (int i = 0; i < 200 && server.faults().heldCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.faults().heldCount(), 0);
    // The request itself went through; only its answer was lost.
    EXPECT_EQ(server.records().count("blobs"), 1);
}

TEST_F(FaultSwitchesTest, StopLetsHeldRequestsGo) {
    server.faults().set(FaultSwitches::Kind::Drop);
    std::thread waiting([&] {
        // The limit of 20000 keeps this client waiting through the poll below, which takes about
        // two seconds at most, so it is stop() that ends the wait.
        RawClient c(server.port(), 20000);
        c.op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}");
    });
    for (int i = 0; i < 400 && server.faults().heldCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.faults().heldCount(), 1);
    // Stopping comes before the join: the thread returns only when its request is let go.
    server.stop();
    waiting.join();
    EXPECT_FALSE(server.running());
}

TEST_F(FaultSwitchesTest, ControlEndpointSetsSwitchesAndTheClock) {
    // The count of 1 is spent by the next save. Otherwise the forced 409 could hide the 403
    // expected at the end.
    auto r = client->control({{"action", "set"}, {"kind", "conflict"}, {"operation", "user.blob.set"}, {"count", 1}});
    ASSERT_EQ(r.error(), 0) << r.body;
    EXPECT_EQ(save("x").error(), 409);
    EXPECT_EQ(client->control({{"action", "set"}, {"kind", "explode"}}).status, 400);
    // The token was issued for 3600 seconds; moving the clock on by 7200 puts the server past its
    // end without any waiting.
    EXPECT_EQ(client->control({{"action", "clock"}, {"offsetSeconds", 7200}}).error(), 0);
    EXPECT_EQ(save("x").error(), 403) << "the token expired by the moved clock";
}

TEST(FaultSwitchesOffTest, ControlEndpointNeedsTheOption) {
    // Builds its own server instead of using the fixture, because the option has to be off before
    // the server is constructed.
    auto options = servertest::testOptions();
    options.testFaults = false;
    gameserver::GameServer server(options);
    server.start(0);
    RawClient client(server.port());
    auto r = client.control({{"action", "set"}, {"kind", "forbidden"}});
    EXPECT_EQ(r.status, 404);
    std::string token = server.issueToken("alice", 3600);
    // The refused request set nothing: a forbidden switch in force would answer 403 here.
    EXPECT_EQ(client.op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}").error(), 0);
}

} // namespace
