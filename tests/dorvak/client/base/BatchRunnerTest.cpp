#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/base/BatchOperation.h"
#include "dorvak/client/base/BatchRunner.h"

using namespace dorvak;
using namespace dorvak::test;

using BatchRunnerTest = ClientFixture;

namespace {
std::shared_ptr<BatchOperation> op(Dorvak& root, const std::string& id, std::vector<std::string>* log = nullptr) {
    auto o = std::make_shared<BatchOperation>(id, "user.blob.set", root.authService(),
                                              "https://dv.example/user.blob.set.php/" + id);
    o->run(
        [log, id](const Json&) {
            if (log) log->push_back("own answer " + id);
        },
        [log, id](const Json&) {
            if (log) log->push_back("own failure " + id);
        },
        {{"If-Match", "c-" + id}}, "blob " + id);
    return o;
}
} // namespace

TEST_F(BatchRunnerTest, OperationRunStoresAndRunAllSends) {
    auto o = op(*root, "a");
    EXPECT_TRUE(http->requests().empty());
    std::vector<std::string> seen;
    o->runAll([&](const std::string& id, const Json&) { seen.push_back("answer " + id); });
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(header(last(), "If-Match"), "c-a");
    EXPECT_EQ(plainBody(last()), "blob a");
    EXPECT_TRUE(sawDebug("Starting Job: a"));
    answer(Json{{"error", 0}});
    EXPECT_EQ(seen, (std::vector<std::string>{"answer a"}));
}

TEST_F(BatchRunnerTest, RefusesDuplicateIdsAndAddsAfterRunning) {
    BatchRunner runner;
    EXPECT_TRUE(runner.add(op(*root, "a")));
    EXPECT_FALSE(runner.add(op(*root, "a")));
    runner.runAll(nullptr);
    EXPECT_FALSE(runner.add(op(*root, "b")));
    EXPECT_TRUE(runner.running());
}

TEST_F(BatchRunnerTest, FinalCallbackRunsOnceAfterTheLastEnvelopeEvenWhenAllFail) {
    std::vector<std::string> log;
    BatchRunner runner;
    runner.add(op(*root, "a", &log));
    runner.add(op(*root, "b", &log));
    int finals = 0;
    BatchRunner::Results got;
    runner.runAll([&](const BatchRunner::Results& r) {
        ++finals;
        got = r;
        log.push_back("final");
    });
    ASSERT_EQ(http->pending().size(), 2u);
    http->fail(http->pending()[1], "down");
    pump();
    EXPECT_EQ(finals, 0);
    http->respond(http->pending()[0], 500, R"({"error":500})");
    pump();
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got["a"], (Json{{"error", 500}}));
    EXPECT_EQ(got["b"]["error"], 1);
    // The final callback comes before the last operation's own callback.
    EXPECT_EQ(log, (std::vector<std::string>{"own failure b", "final", "own failure a"}));
}

TEST_F(BatchRunnerTest, AnEmptyRunnerStillReports) {
    BatchRunner runner;
    int finals = 0;
    runner.runAll([&](const BatchRunner::Results& r) {
        ++finals;
        EXPECT_TRUE(r.empty());
    });
    EXPECT_EQ(finals, 0);
    pump();
    EXPECT_EQ(finals, 1);
}
