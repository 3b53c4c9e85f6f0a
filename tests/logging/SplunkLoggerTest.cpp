/*
 * Tests the remote log target from record to HTTP form, first with a fake client and a hand-driven
 * loop, then with the curl client against a local server. An error becomes a masked JSON record in
 * the cache service and starts a three-second timer; the tick posts the cached records singly or
 * as batches. A 2xx answer removes what was sent, and any other outcome puts it back for a later
 * tick. The address, the network switch and the batch mode are set from outside the target, so the
 * tests vary when each of them changes. The small form decoder lets them compare fields instead of
 * encoded text.
 */
#include <atomic>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "backends/curl/CurlHttpClient.h"
#include "logging/SplunkLogger.h"
#include "platform/FakeHttpClient.h"
#include "platform/JsonWriter.h"
#include "qdk/QdkTestSupport.h"
#include "services/caching/CacheService.h"

using qdk::SplunkLogger;
using Json = nlohmann::ordered_json;
using Form = std::vector<std::pair<std::string, std::string>>;

namespace {

// Turns "a%20b+c" into "a b c". A percent sign with fewer than two characters after it is copied
// as it stands; the two characters must be hex digits, since std::stoi throws when it finds none.
std::string urlDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// Splits on & and = before decoding, so an encoded separator inside a value survives. Order and
// duplicates are kept, which lets tests check the field sequence. An empty body gives an empty
// form, but a trailing & adds a pair of empty strings.
Form decodeForm(const std::string& body) {
    Form out;
    size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        size_t amp = body.find('&', start);
        std::string part = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = part.find('=');
        out.emplace_back(urlDecode(part.substr(0, eq)), eq == std::string::npos ? "" : urlDecode(part.substr(eq + 1)));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

std::vector<std::string> names(const Form& f) {
    std::vector<std::string> n;
    for (const auto& [k, v] : f) n.push_back(k);
    return n;
}

// Returns the first match. The marker keeps an absent field apart from one that is present but
// empty.
std::string field(const Form& f, const std::string& name) {
    for (const auto& [k, v] : f)
        if (k == name) return v;
    return "<missing>";
}

class SplunkLoggerTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        http = std::make_shared<platform::FakeHttpClient>();
        platform::HttpClient::setInstance(http);
        cache = std::make_shared<qdk::CacheService>();
        // The cache service must be registered before the SplunkLogger is built, because its
        // constructor throws without one.
        qdk::ServiceLocator::getInstance().setService<qdk::ICacheService>(cache);
        remote = std::make_shared<SplunkLogger>();
        qdk::Logger::addTarget(remote);
        // The lambda reads the member at the time of the call, so a test can change the player id
        // after SetUp.
        qdk::LogService::setQidSource([this] { return qid; });
    }
    void TearDown() override {
        remote.reset();
        QdkTest::TearDown();
    }
    void error(const std::string& message) { qdk::Logger::getLogger("pondaro.Test")->error(message); }
    Form form(size_t i) const { return decodeForm(http->requests().at(i).request.body); }
    size_t sent() const { return http->requests().size(); }
    // Gives the same status to the requests pending now, then turns the loop once so the answers
    // are handled before the test goes on.
    void answerAll(int status) {
        for (auto id : http->pending()) http->respond(id, status, "");
        loop().turn();
    }

    std::shared_ptr<platform::FakeHttpClient> http;
    std::shared_ptr<qdk::CacheService> cache;
    std::shared_ptr<SplunkLogger> remote;
    std::string qid = "0";
};

TEST(SplunkTimeTest, TheCtTextIsUtcInTheRuntimesDateForm) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // Milliseconds are cut off, not rounded: 1709211909999 still ends in second 09. The day has no
    // leading zero, and the list includes a leap day and the last second of a day.
    for (const auto& c : std::vector<Case>{{0, "Thu Jan 1 00:00:00 1970 UTC"},
                                           {1767225600000, "Thu Jan 1 00:00:00 2026 UTC"},
                                           {1709211909999, "Thu Feb 29 13:05:09 2024 UTC"},
                                           {1703980799000, "Sat Dec 30 23:59:59 2023 UTC"}})
        EXPECT_EQ(SplunkLogger::formatTime(c.ms), c.text) << c.ms;
}

TEST_F(SplunkLoggerTest, ARecordHoldsTheFormattedMessageThePlayerAndTheTime) {
    qid = "1234";
    // The test clock starts at midnight on 1 January 2026, so five seconds show up as 00:00:05.
    clock->advance(5000);
    qdk::LogLogger logger("pondaro.Shop");
    Json r = SplunkLogger::makeRecord({qdk::LogEventLevel::ERROR, "no cash", &logger});
    EXPECT_EQ(platform::writeJson(r),
              R"({"m":"ERROR [pondaro.Shop]: no cash","qid":"1234","ct":"Thu Jan 1 00:00:05 2026 UTC"})");
}

TEST_F(SplunkLoggerTest, SecretsAreMaskedBeforeTheRecordIsKept) {
    qdk::LogLogger logger("x");
    // Covers three spellings of a secret: a JSON member, a form pair and a "name: value" text.
    // Masking ends at the value, so x=1 after the token survives, and qid is left readable.
    std::string m = SplunkLogger::makeRecord(
        {8, R"(login {"session":"S1","qid":"7","sig":"abc"} token=T2&x=1 hmac: K3)", &logger})["m"];
    EXPECT_EQ(
        m,
        R"(ERROR [x]: login {"session":"[redacted]","qid":"7","sig":"[redacted]"} token=[redacted]&x=1 hmac: [redacted])");
}

TEST_F(SplunkLoggerTest, OneErrorGivesOneSingleFormRequestThreeSecondsLater) {
    SplunkLogger::init("http://127.0.0.1:9/game/");
    qid = "99";
    error("boom");
    // Stopping one millisecond short and then adding it pins the delay at exactly 3000 ms.
    loop().advance(2999);
    EXPECT_EQ(sent(), 0u);
    loop().advance(1);
    ASSERT_EQ(sent(), 1u);
    const auto& req = http->requests()[0].request;
    EXPECT_EQ(req.method, "POST");
    // The file name is appended directly to the base address, which already ends in a slash.
    EXPECT_EQ(req.url, "http://127.0.0.1:9/game/mobile_error.json");
    Form f = form(0);
    // The comparison includes the order of the fields, not just their presence.
    EXPECT_EQ(names(f), (std::vector<std::string>{"message", "caps", "version", "qid"}));
    EXPECT_EQ(field(f, "message"), "ERROR [pondaro.Test]: boom");
    EXPECT_EQ(field(f, "caps"), platform::Device::capabilities());
    EXPECT_EQ(field(f, "version"), platform::Device::appVersion());
    EXPECT_EQ(field(f, "qid"), "99");
}

TEST_F(SplunkLoggerTest, EventsDuringTheTimerShareItsTickALaterOneWaitsAFreshDelay) {
    SplunkLogger::init("http://127.0.0.1:9/");
    error("first");
    loop().advance(1000);
    // Logged 1000 ms into the delay, this record does not restart the timer: 2000 ms later both
    // leave together, the second after waiting only 2000 ms.
    error("second");
    EXPECT_TRUE(remote->timerRunning());
    loop().advance(2000);
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(field(form(0), "message"), "ERROR [pondaro.Test]: first");
    EXPECT_EQ(field(form(1), "message"), "ERROR [pondaro.Test]: second");
    // Settling the first two requests leaves "third" as the only record for the next tick, so the
    // count rises by exactly one.
    answerAll(200);
    error("third");
    loop().advance(2999);
    EXPECT_EQ(sent(), 2u);
    loop().advance(1);
    EXPECT_EQ(sent(), 3u);
}

TEST_F(SplunkLoggerTest, BatchModeSendsOneRequestPerBatch) {
    SplunkLogger::init("http://127.0.0.1:9/");
    SplunkLogger::setSendBatches(true);
    qid = "5";
    error("a");
    // The quotes and the tab must survive two encodings, first as JSON and then as a form value.
    error("b \"quoted\"\t");
    loop().advance(3000);
    ASSERT_EQ(sent(), 1u);
    Form f = form(0);
    // There is no qid field here, because each record in the payload carries its own.
    EXPECT_EQ(names(f), (std::vector<std::string>{"version", "payload", "caps"}));
    auto payload = platform::parseJsonStrict(field(f, "payload"));
    ASSERT_TRUE(payload && payload->is_array());
    ASSERT_EQ(payload->size(), 2u);
    EXPECT_EQ((*payload)[0]["m"], "ERROR [pondaro.Test]: a");
    EXPECT_EQ((*payload)[1]["m"], "ERROR [pondaro.Test]: b \"quoted\"\t");
    EXPECT_EQ((*payload)[1]["qid"], "5");
    EXPECT_EQ((*payload)[1]["ct"], "Thu Jan 1 00:00:00 2026 UTC");
    EXPECT_EQ(field(f, "payload"), platform::writeJson(*payload)); // compact, no white space between tokens
}

TEST_F(SplunkLoggerTest, AHundredthRecordStartsANewBatchAndBothAreSent) {
    SplunkLogger::init("http://127.0.0.1:9/");
    SplunkLogger::setSendBatches(true);
    // e0 to e99 fill one batch of 100. The last of them also opens the next batch, so two requests
    // go out although no 101st record exists.
    for (int i = 0; i < 100; ++i) error("e" + std::to_string(i));
    loop().advance(3000);
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(platform::parseJsonStrict(field(form(0), "payload"))->size(), 100u);
    // The new current batch is empty and still gives its request.
    EXPECT_EQ(field(form(1), "payload"), "[]");
}

TEST_F(SplunkLoggerTest, AFailedPostGivesTheBatchBackUntilA2xxAnswer) {
    SplunkLogger::init("http://127.0.0.1:9/");
    SplunkLogger::setSendBatches(true);
    error("kept");
    loop().advance(3000);
    ASSERT_EQ(sent(), 1u);
    // A 500 is an answer but not a success, so the batch returns to the cache and the sending
    // state ends.
    http->respond(http->pending()[0], 500, "busy");
    loop().turn();
    EXPECT_FALSE(remote->sending());
    // A failure does not hammer the server: nothing more until something starts the timer.
    loop().advance(10000);
    EXPECT_EQ(sent(), 1u);

    error("later");
    loop().advance(3000);
    ASSERT_EQ(sent(), 3u); // the kept batch, then the new one
    EXPECT_EQ((*platform::parseJsonStrict(field(form(1), "payload")))[0]["m"], "ERROR [pondaro.Test]: kept");
    EXPECT_EQ((*platform::parseJsonStrict(field(form(2), "payload")))[0]["m"], "ERROR [pondaro.Test]: later");
    auto ids = http->pending();
    ASSERT_EQ(ids.size(), 2u);
    // A transport failure counts like a bad status, while 204 is a success like 200. Only "kept"
    // therefore comes back, and it leaves ahead of "last" in the next round.
    http->fail(ids[0], "connection reset");
    http->respond(ids[1], 204, "");
    loop().turn();

    error("last");
    loop().advance(3000);
    ASSERT_EQ(sent(), 5u);
    EXPECT_EQ((*platform::parseJsonStrict(field(form(3), "payload")))[0]["m"], "ERROR [pondaro.Test]: kept");
    EXPECT_EQ((*platform::parseJsonStrict(field(form(4), "payload")))[0]["m"], "ERROR [pondaro.Test]: last");
    answerAll(200);
    // Once the final answers are 2xx, nothing may remain in the cache to be sent twice.
    EXPECT_FALSE(cache->hasPendingBatches(SplunkLogger::CACHE_KEY));
}

// Each record has its own request here, so success is judged per record: "one" and "three" are
// gone for good, and "two" alone returns and goes ahead of "four".
TEST_F(SplunkLoggerTest, InSingleModeOnlyTheRecordsThatFailedGoBack) {
    SplunkLogger::init("http://127.0.0.1:9/");
    error("one");
    error("two");
    error("three");
    loop().advance(3000);
    ASSERT_EQ(sent(), 3u);
    auto ids = http->pending();
    http->respond(ids[0], 200, "");
    http->respond(ids[1], 503, "");
    http->respond(ids[2], 200, "");
    loop().turn();
    error("four");
    loop().advance(3000);
    ASSERT_EQ(sent(), 5u);
    EXPECT_EQ(field(form(3), "message"), "ERROR [pondaro.Test]: two");
    EXPECT_EQ(field(form(4), "message"), "ERROR [pondaro.Test]: four");
}

TEST_F(SplunkLoggerTest, RecordsLoggedBeforeInitAreKeptAndSentAfterIt) {
    error("early");
    // The tick passes without an address to post to. It must send nothing and must not lose the
    // record.
    loop().advance(3000);
    EXPECT_EQ(sent(), 0u);
    loop().advance(60000);
    // No further record is logged, so init itself has to start the timer for what is waiting.
    SplunkLogger::init("http://127.0.0.1:9/");
    loop().advance(3000);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(field(form(0), "message"), "ERROR [pondaro.Test]: early");
}

TEST_F(SplunkLoggerTest, RecordsOfAnEarlierRunLeaveOnceTheAddressIsKnown) {
    error("from the last run");
    // Deactivation is the point at which the cache is written out; the objects are dropped only
    // afterwards, so the next run has something to read.
    platform::AppEvents::instance().deactivate(); // written to the device
    qdk::Logger::resetForTests();
    remote.reset();
    cache.reset();
    platform::KeyValueStore::resetForTests(); // the process ends; the next one reads the files
    clock->advance(1);
    cache = std::make_shared<qdk::CacheService>();
    qdk::ServiceLocator::getInstance().setService<qdk::ICacheService>(cache);
    // This new target never logged the record. It must find it through the new cache service,
    // which reads the stored data.
    remote = std::make_shared<SplunkLogger>();
    qdk::Logger::addTarget(remote);
    SplunkLogger::init("http://127.0.0.1:9/");
    loop().advance(3000);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(field(form(0), "message"), "ERROR [pondaro.Test]: from the last run");
}

TEST_F(SplunkLoggerTest, WhileTheNetworkIsOffRecordsWaitAndLeaveWhenItIsBack) {
    SplunkLogger::init("http://127.0.0.1:9/");
    qdk::NetworkManager::setNetworkEnabled(false);
    error("during a level");
    // The record is kept but no timer runs while the network is off; switching it on starts the
    // full three-second delay.
    EXPECT_FALSE(remote->timerRunning());
    loop().advance(10000);
    EXPECT_EQ(sent(), 0u);
    qdk::NetworkManager::setNetworkEnabled(true);
    EXPECT_TRUE(remote->timerRunning());
    loop().advance(3000);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(field(form(0), "message"), "ERROR [pondaro.Test]: during a level");
}

TEST_F(SplunkLoggerTest, TheNetworkTurningOffBeforeTheTickKeepsTheRecords) {
    SplunkLogger::init("http://127.0.0.1:9/");
    error("x");
    // Here the timer is already running, so the check has to happen at the tick as well as when a
    // record arrives.
    qdk::NetworkManager::setNetworkEnabled(false);
    loop().advance(3000);
    EXPECT_EQ(sent(), 0u);
    EXPECT_TRUE(cache->hasPendingBatches(SplunkLogger::CACHE_KEY));
}

// No level is set on the target, so ERROR is its starting level. A lower line neither enters the
// cache nor starts the timer.
TEST_F(SplunkLoggerTest, TheRemoteLevelFiltersWhatIsKept) {
    SplunkLogger::init("http://127.0.0.1:9/");
    qdk::Logger::getLogger("a")->warn("below ERROR");
    EXPECT_FALSE(cache->hasPendingBatches(SplunkLogger::CACHE_KEY));
    EXPECT_FALSE(remote->timerRunning());
}

TEST_F(SplunkLoggerTest, NoCacheServiceIsAClearError) {
    qdk::ServiceLocator::resetForTests();
    try {
        SplunkLogger s;
        // Reached only if the constructor did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("ICacheService"), std::string::npos);
    }
}

// The real HTTP client against a loopback server.
class SplunkLoopbackTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        server.Post("/game/mobile_error.json", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while the tests read the list from their own, so
            // both sides take the mutex.
            std::lock_guard<std::mutex> lock(mutex);
            Form f;
            for (const auto& [k, v] : req.params) f.emplace_back(k, v);
            received.push_back(f);
            res.set_content("{}", "application/json");
        });
        // One request per connection, so stop() need not wait out idle keep-alive lines.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        // A failed bind leaves SetUp here, before the thread starts; this is why TearDown asks
        // whether the thread is joinable.
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        cache = std::make_shared<qdk::CacheService>();
        qdk::ServiceLocator::getInstance().setService<qdk::ICacheService>(cache);
        remote = std::make_shared<SplunkLogger>();
        qdk::Logger::addTarget(remote);
        qdk::LogService::setQidSource([] { return std::string("31"); });
        SplunkLogger::init("http://127.0.0.1:" + std::to_string(port) + "/game/");
    }
    void TearDown() override {
        // Stopping makes the listen call return, so the join can finish. The join must come before
        // the fixture is destroyed, because the handler uses its members and destroying a joinable
        // std::thread ends the process.
        server.stop();
        if (thread.joinable()) thread.join();
        remote.reset();
        QdkTest::TearDown();
    }
    // Takes the mutex itself, so it must not be called while the test holds it: std::mutex is not
    // recursive.
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size();
    }
    // Until the sends are answered and the cache is empty.
    bool settle(size_t want) {
        // The count rises while the server is still handling the request, before the client has
        // its answer. Waiting for sending() to end as well lets the cache check see the final
        // state; the wait gives up after 10000 ms.
        return loop().runUntil([&] { return count() >= want && !remote->sending(); }, 10000) &&
               !cache->hasPendingBatches(SplunkLogger::CACHE_KEY);
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<Form> received;
    std::shared_ptr<qdk::CacheService> cache;
    std::shared_ptr<SplunkLogger> remote;
};

TEST_F(SplunkLoopbackTest, TheSingleFormReachesTheServer) {
    qdk::Logger::getLogger("pondaro.Net")->error("lost connection");
    ASSERT_TRUE(settle(1));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(field(received[0], "message"), "ERROR [pondaro.Net]: lost connection");
    EXPECT_EQ(field(received[0], "qid"), "31");
    EXPECT_EQ(field(received[0], "version"), platform::Device::appVersion());
    EXPECT_EQ(field(received[0], "caps"), platform::Device::capabilities());
}

TEST_F(SplunkLoopbackTest, TheBatchFormReachesTheServer) {
    // Switching the mode after init but before the first record is enough for both lines to share
    // one request.
    SplunkLogger::setSendBatches(true);
    qdk::Logger::getLogger("pondaro.Net")->error("one");
    qdk::Logger::getLogger("pondaro.Net")->fatal("two");
    ASSERT_TRUE(settle(1));
    // The lock is taken only after settle has returned, since settle locks through count().
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(received.size(), 1u);
    auto payload = platform::parseJsonStrict(field(received[0], "payload"));
    ASSERT_TRUE(payload);
    ASSERT_EQ(payload->size(), 2u);
    EXPECT_EQ((*payload)[1]["m"], "FATAL [pondaro.Net]: two");
    EXPECT_EQ((*payload)[1]["qid"], "31");
    EXPECT_EQ(field(received[0], "version"), platform::Device::appVersion());
}

} // namespace
