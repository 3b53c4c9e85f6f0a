#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/DorvakError.h"

#include "dorvak/client/LogLevels.h"
#include "dorvak/client/Logging.h"

using namespace dorvak;
using namespace dorvak::test;

class LoggingTest : public ClientFixture {
protected:
    Logging& logging() { return root->loggingService(); }
    Json sentLines(size_t index) { return jsonBody(http->requests().at(index).request); }
};

TEST_F(LoggingTest, LevelsBelowTheMinimumAndSilentAreDropped) {
    for (int level : {0, 10, 20, 30, 40, 50, 70, 80}) logging().log(level, "l" + std::to_string(level));
    EXPECT_EQ(logging().buffer(), (std::vector<std::string>{"30 : l30", "40 : l40", "50 : l50", "80 : l80"}));
    EXPECT_TRUE(http->requests().empty());
    logging().log(LogLevels::FLUSH, "now");
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(sentLines(0), (Json{"30 : l30", "40 : l40", "50 : l50", "80 : l80", "60 : now"}));
    EXPECT_EQ(last().url, "https://dv.example/client.logger/");
    EXPECT_EQ(header(last(), "X-Operation"), "client.logger");
    EXPECT_EQ(header(last(), "Q-Compression"), "gzcompress");
    EXPECT_FALSE(logging().timerRunning());
}

TEST_F(LoggingTest, TimerSendsTheBatchAfterItsPeriod) {
    for (int i = 0; i < 30; ++i) logging().log(LogLevels::WARN, "w" + std::to_string(i));
    EXPECT_TRUE(logging().timerRunning());
    loop().advance(119);
    EXPECT_TRUE(http->requests().empty());
    loop().advance(1);
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(sentLines(0).size(), 30u);
    EXPECT_FALSE(logging().timerRunning());
    logging().log(LogLevels::WARN, "next");
    EXPECT_TRUE(logging().timerRunning());
    loop().advance(120);
    EXPECT_EQ(sentLines(1), (Json{"30 : next"}));
}

TEST_F(LoggingTest, TheThirtyFirstLineSendsAtOnce) {
    for (int i = 0; i < 31; ++i) logging().log(LogLevels::ERROR, "e");
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(sentLines(0).size(), 31u);
    EXPECT_FALSE(logging().timerRunning());
    EXPECT_TRUE(logging().buffer().empty());
    loop().advance(1000);
    EXPECT_EQ(http->requests().size(), 1u);
}

TEST_F(LoggingTest, FlushOfAnEmptyBufferSendsNothingAndAnswersAreOnlyNoted) {
    logging().flush();
    EXPECT_TRUE(http->requests().empty());
    logging().log(LogLevels::FLUSH, "one");
    answer(Json{{"error", 500}});
    EXPECT_TRUE(sawDebug("Logs send successfully."));
    logging().log(LogLevels::FLUSH, "two");
    http->fail(lastId(), "down");
    pump();
    EXPECT_TRUE(sawDebug("Log send failed."));
    logging().destroy();
    logging().log(LogLevels::FLUSH, "gone");
    EXPECT_EQ(http->requests().size(), 2u);
    logging().init();
    logging().log(LogLevels::FLUSH, "back");
    EXPECT_EQ(http->requests().size(), 3u);
}

TEST_F(LoggingTest, WithoutATokenTheLinesWaitForTheNextSend) {
    auto fresh = Dorvak::create();
    fresh->setHttpClient(http);
    ASSERT_TRUE(fresh->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}}));
    Logging& log = fresh->loggingService();
    log.log(LogLevels::WARN, "first");
    EXPECT_TRUE(log.timerRunning());
    EXPECT_THROW(log.log(LogLevels::FLUSH, "second"), DorvakError);
    EXPECT_FALSE(log.timerRunning());
    EXPECT_EQ(log.buffer(), (std::vector<std::string>{"30 : first", "60 : second"}));
    EXPECT_TRUE(http->requests().empty());
    fresh->authService().setAuthorization(makeToken("1001"));
    log.flush();
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(sentLines(0), (Json{"30 : first", "60 : second"}));
    EXPECT_TRUE(log.buffer().empty());
}
