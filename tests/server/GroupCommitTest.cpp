// Group commit: requests that queue during a flush share one transaction and one sync, yet each
// keeps or loses only its own changes and gets the answer it would have got alone; reads go past
// a flush; a burst of new connections is served.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerDatabase.h"
#include "ServerTestSupport.h"

using gameserver::ServerDatabase;
using gameserver::SqlConnection;
using gameserver::SqlTransaction;
using servertest::RawClient;
using servertest::RawReply;
using namespace std::chrono_literals;

namespace {

// Keeps the writer inside a write of its own until released, so that every write that comes
// meanwhile queues for the next group.
class WriterHold {
public:
    // Runs `first` and then parks inside db_.write() on a thread of its own. The constructor
    // returns only when that work is under way, so a write started afterwards finds the writer
    // busy.
    explicit WriterHold(ServerDatabase& db, std::function<void(SqlTransaction&)> first = {}) : db_(db) {
        thread_ = std::thread([this, first] {
            db_.write([&](SqlTransaction& tx) {
                if (first) first(tx);
                std::unique_lock<std::mutex> lock(mutex_);
                entered_ = true;
                cv_.notify_all();
                // Waiting gives up mutex_, which lets the constructor see entered_. The 30 s limit
                // keeps a test that never releases from hanging; the write then simply ends.
                cv_.wait_for(lock, 30s, [&] { return released_; });
            });
        });
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers the case where the thread got there first: entered_ is already true
        // and the wait returns at once, so no wake-up is lost.
        cv_.wait(lock, [&] { return entered_; });
    }
    // Releases on an early exit from a test too. After an explicit release() it does nothing more,
    // since the thread is already joined.
    ~WriterHold() { release(); }

    // Polls every millisecond for up to 10 s and returns false if fewer than count writes have
    // queued by then. Tests call it before release(), so that the writes they compare really wait
    // together.
    bool waitForQueued(size_t count) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (db_.queuedWrites() >= count) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Lets the held write finish; returns once its group is committed.
    void release() {
        {
            // The lock ends with this block. Holding it through the join would deadlock, because
            // the parked write needs mutex_ to wake up and return.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    ServerDatabase& db_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool entered_ = false;
    bool released_ = false;
    std::thread thread_;
};

// A multiset ignores the order in which the writes ran but still shows a receipt stored twice.
std::multiset<std::string> receipts(ServerDatabase& db) {
    return db.read([](SqlConnection& c) {
        std::multiset<std::string> out;
        auto st = c.prepare("SELECT receipt FROM receipts");
        while (st.step()) out.insert(st.text(0));
        return out;
    });
}

// Only inserts; whether the row stays depends on the caller's tx.commit().
void addReceipt(SqlTransaction& tx, const std::string& text) {
    tx.prepare("INSERT INTO receipts(received, receipt, decoded) VALUES(0, ?1, 0)").bindText(1, text).run();
}

// Six writes with different endings are queued behind a held one and run as one group. Each
// inserts its case name as a receipt, so the table shows at the end exactly whose changes
// survived.
TEST(GroupCommitTest, EachWriteOfAGroupKeepsOrLosesOnlyItsOwnChanges) {
    servertest::TempDir dir;
    ServerDatabase db(dir / "group.db");
    enum class Act { Keep, Refuse, Throw, FailStatement, DropTransaction };
    struct Case {
        const char* name;
        Act act;
        bool throws;
    };
    // Queued in whatever order their threads get there: no outcome may depend on it.
    const Case cases[] = {
        {"kept-1", Act::Keep, false},
        {"refused", Act::Refuse, false},
        {"thrown after commit()", Act::Throw, true},
        {"failed statement", Act::FailStatement, true},
        // As SQLite does on a full disk or an I/O error: the whole transaction is gone, with
        // what the writes before this one did.
        {"dropped transaction", Act::DropTransaction, true},
        {"kept-2", Act::Keep, false},
    };
    constexpr size_t N = std::size(cases);
    // Taken before the hold starts, so the held write and its group count in the differences
    // below.
    const auto before = db.stats();
    // One slot for each thread, read only after the joins, so no lock is needed. An empty string
    // means that write() returned normally.
    std::vector<std::string> errors(N);
    {
        WriterHold hold(db);
        std::vector<std::thread> writers;
        for (size_t i = 0; i < N; ++i) {
            // The index is captured by value because the loop moves on while the thread runs; the
            // rest is shared by reference.
            writers.emplace_back([&, i] {
                const Case& c = cases[i];
                try {
                    db.write([&](SqlTransaction& tx) {
                        addReceipt(tx, c.name);
                        switch (c.act) {
                        case Act::Keep: tx.commit(); break;
                        // Returning without commit() undoes the insert but is no error: write()
                        // returns normally.
                        case Act::Refuse: break;
                        // The exception wins over the commit() before it: the row must not stay,
                        // and the caller gets this same text back.
                        case Act::Throw: tx.commit(); throw std::runtime_error(c.name);
                        case Act::FailStatement:
                            tx.commit();
                            // The NULL receipt makes this statement fail after commit() was
                            // already called, so the good insert before it must be lost as well.
                            tx.prepare("INSERT INTO receipts(received, receipt, decoded) VALUES(0, NULL, 0)").run();
                            break;
                        // Ends the transaction on the connection itself, beneath SqlTransaction.
                        // kept-1 and kept-2 must still be stored, whether they ran before or after
                        // this.
                        case Act::DropTransaction: tx.connection().exec("ROLLBACK"); throw std::runtime_error(c.name);
                        }
                    });
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
        // All six have to be queued before the release. A late one would fall into a third group
        // and break the count of two below.
        ASSERT_TRUE(hold.waitForQueued(N));
        hold.release();
        for (auto& t : writers) t.join();
    }
    for (size_t i = 0; i < N; ++i) {
        EXPECT_EQ(!errors[i].empty(), cases[i].throws) << cases[i].name << ": " << errors[i];
        // Only these two cases throw their own name. The failed statement's text comes from the
        // database layer, so for it only the fact of an error is checked.
        if (cases[i].act == Act::Throw || cases[i].act == Act::DropTransaction) {
            EXPECT_EQ(errors[i], cases[i].name) << "the work's own exception comes back";
        }
    }
    EXPECT_EQ(receipts(db), (std::multiset<std::string>{"kept-1", "kept-2"}));
    const auto after = db.stats();
    EXPECT_EQ(after.groups - before.groups, 2) << "the held write's group, then one for all the others";
    // Six cases and the held write make seven; writes that were refused or failed count too.
    EXPECT_EQ(after.writes - before.writes, static_cast<int64_t>(N) + 1);
}

TEST(GroupCommitTest, FileCommitsAreSyncedAndReadsGoPastAFlush) {
    servertest::TempDir dir;
    ServerDatabase db(dir / "read.db");
    auto d = db.durability();
    EXPECT_EQ(d.journalMode, "wal");
    EXPECT_EQ(d.synchronous, 2) << "synchronous=FULL: the log is synced at every commit";

    auto count = [&] {
        return db.read([](SqlConnection& c) {
            auto st = c.prepare("SELECT COUNT(*) FROM receipts");
            st.step();
            return st.integer(0);
        });
    };
    // The row is inserted and commit() called before the writer parks, so the change exists but
    // its group is not yet finished.
    WriterHold hold(db, [](SqlTransaction& tx) {
        addReceipt(tx, "not yet on disk");
        tx.commit();
    });
    auto during = std::async(std::launch::async, count);
    // Ten seconds is well under the hold's own limit of 30 s, so a read that is ready by then did
    // not get through because the hold ran out.
    const auto status = during.wait_for(10s);
    // Released before the assertion: the future from std::async waits for its task when destroyed,
    // so a blocked read would otherwise delay a failing test until the hold timed out.
    hold.release();
    ASSERT_EQ(status, std::future_status::ready) << "a read waited for the writer";
    EXPECT_EQ(during.get(), 0) << "a read sees only committed data";
    // release() has joined the writer, so the group is committed and the same query now sees the
    // row.
    EXPECT_EQ(count(), 1);

    // In memory there is no file to sync.
    EXPECT_EQ(ServerDatabase(":memory:").durability().journalMode, "memory");
}

// Requests of one group over HTTP: each gets its own version, its own 409 or 412, and a refusal
// stores nothing of its own while its neighbours' saves stay.
TEST(GroupCommitTest, SavesOfOneGroupAnswerAsIfEachWereAlone) {
    // Declared before the server, so the directory outlives the server that keeps its database in
    // it.
    servertest::TempDir dir;
    auto options = servertest::testOptions();
    options.dbPath = dir / "server.db";
    gameserver::GameServer server(options);
    server.start(0);
    std::map<std::string, std::string> token;
    // All tokens are made before any thread starts; token[who] would add an empty entry for a name
    // that is not there.
    for (const char* p : {"alice", "bob", "carol", "dave", "erin"}) token[p] = server.issueToken(p, 3600);
    RawClient setup(server.port());
    auto set = [&](RawClient& c, const std::string& who, const std::string& type, const std::string& data,
                   const std::string& cas) {
        // An empty cas sends no If-Match header at all, as for a first save.
        httplib::Headers h;
        if (!cas.empty()) h.emplace("If-Match", cas);
        return c.op("/dv/user.blob.set.php/" + type, "user.blob.set", token[who], data, h);
    };
    // An answer without a CAS gives an empty string, which is why aliceCas is checked before it is
    // used.
    auto casOf = [](const RawReply& r) { return r.json.value("CAS", std::string()); };
    const std::string aliceCas = casOf(set(setup, "alice", "mobileuser", "alice 1", ""));
    const std::string bobCas = casOf(set(setup, "bob", "mobileuser", "bob 1", ""));
    const std::string carolCas = casOf(set(setup, "carol", "mobileuser", "carol 1", ""));
    const std::string daveX = casOf(set(setup, "dave", "x", "dave x1", ""));
    set(setup, "dave", "y", "dave y1", "");
    ASSERT_FALSE(aliceCas.empty());
    // Taken after the five setup saves, so only the held write and the requests behind it are
    // counted.
    const auto statsBefore = server.database().stats();

    struct Request {
        const char* what;
        std::function<RawReply(RawClient&)> send;
        int error;
    };
    const std::vector<Request> requests = {
        {"alice saves on her version", [&](RawClient& c) { return set(c, "alice", "mobileuser", "alice 2", aliceCas); },
         0},
        {"bob saves on a stale version", [&](RawClient& c) { return set(c, "bob", "mobileuser", "bob 2", "stale"); },
         409},
        {"carol sends a patch that does not apply",
         [&](RawClient& c) {
             // The version is carol's current one, so the save gets past the version check and
             // fails on the patch itself: 412, not 409.
             return c.op("/dv/user.blob.patch.php/mobileuser", "user.blob.patch", token["carol"], "not a patch",
                         {{"If-Match", carolCas}, {"X-Blob-Checksum", platform::md5Hex("carol 2")}});
         },
         412},
        {"dave's multi-set with one stale version",
         [&](RawClient& c) {
             // x carries its current version and y a stale one. The set is refused as a whole, so
             // x must stay at "dave x1" as well.
             nlohmann::json body = {{"x", {{"blob64", platform::base64Encode("dave x2")}, {"cas", daveX}}},
                                    {"y", {{"blob64", platform::base64Encode("dave y2")}, {"cas", "stale"}}}};
             return c.op("/dv/user.blob.mset.php", "user.blob.mset", token["dave"], body.dump());
         },
         409},
        {"erin creates her blob", [&](RawClient& c) { return set(c, "erin", "mobileuser", "erin 1", ""); }, 0},
    };
    std::vector<RawReply> replies(requests.size());
    {
        // Holds the writer of the server's own database, so the saves that arrive over HTTP queue
        // behind it.
        WriterHold hold(server.database());
        std::vector<std::thread> devices;
        for (size_t i = 0; i < requests.size(); ++i)
            devices.emplace_back([&, i] {
                // Each request needs its own connection, since none is answered before the
                // release; the long limit covers that wait.
                RawClient own(server.port(), 20000);
                replies[i] = requests[i].send(own);
            });
        ASSERT_TRUE(hold.waitForQueued(requests.size()));
        hold.release();
        for (auto& t : devices) t.join();
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        // Refusals travel in the body: the HTTP status is 200 even for 409 and 412.
        EXPECT_EQ(replies[i].status, 200) << requests[i].what << ": " << replies[i].body;
        EXPECT_EQ(replies[i].error(), requests[i].error) << requests[i].what << ": " << replies[i].body;
    }
    // Indexes 0 and 4 are alice's and erin's entries in requests; reordering that list means
    // changing them here.
    const std::string aliceNew = casOf(replies[0]), erinNew = casOf(replies[4]);
    EXPECT_FALSE(aliceNew.empty());
    EXPECT_NE(aliceNew, aliceCas);
    EXPECT_NE(aliceNew, erinNew);

    RawClient check(server.port());
    // Reads a blob back as a pair of its text and version; an error for that blob gives
    // "<missing>" with no version.
    auto stored = [&](const std::string& who, const std::string& type) {
        auto r = check.op("/dv/user.blob.get.php/" + type, "user.blob.get", token[who], "{}");
        auto e = r.json["blobs"][type];
        if (e["error"] != 0) return std::make_pair(std::string("<missing>"), std::string());
        return std::make_pair(*platform::base64Decode(e["blob64"].get<std::string>()), e["CAS"].get<std::string>());
    };
    EXPECT_EQ(stored("alice", "mobileuser"), std::make_pair(std::string("alice 2"), aliceNew));
    EXPECT_EQ(stored("erin", "mobileuser"), std::make_pair(std::string("erin 1"), erinNew));
    // Bob's version is compared too: a refused save must leave the old CAS valid, not just the old
    // text.
    EXPECT_EQ(stored("bob", "mobileuser"), std::make_pair(std::string("bob 1"), bobCas));
    EXPECT_EQ(stored("carol", "mobileuser").first, "carol 1");
    EXPECT_EQ(stored("dave", "x"), std::make_pair(std::string("dave x1"), daveX));
    EXPECT_EQ(stored("dave", "y").first, "dave y1");
    EXPECT_EQ(server.database().stats().groups - statsBefore.groups, 2) << "the held write, then all the others";
}

// Many devices opening their connections at the same moment: none of them is turned away.
TEST(GroupCommitTest, ABurstOfNewConnectionsIsServed) {
    gameserver::GameServer server(servertest::testOptions());
    server.start(0);
    constexpr int kDevices = 64;
    std::vector<std::string> tokens;
    for (int d = 0; d < kDevices; ++d) tokens.push_back(server.issueToken("device" + std::to_string(d), 3600));
    std::vector<RawReply> replies(kDevices);
    // Holds all 64 threads until the last has arrived, so that their requests go out together
    // instead of trickling in as the threads start.
    std::latch ready(kDevices);
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d)
        devices.emplace_back([&, d] {
            RawClient own(server.port());
            ready.arrive_and_wait();
            // Each thread fills only its own slot, and the slots are read after all the joins.
            replies[d] = own.op("/dv/user.blob.set.php/mobileuser", "user.blob.set", tokens[d], "first save");
        });
    for (auto& t : devices) t.join();
    for (int d = 0; d < kDevices; ++d) {
        EXPECT_EQ(replies[d].status, 200) << "device " << d;
        EXPECT_EQ(replies[d].error(), 0) << "device " << d << ": " << replies[d].body;
    }
}

} // namespace
