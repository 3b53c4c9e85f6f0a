#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "SqlConnection.h"
#include "SqlTransaction.h"

namespace gameserver {

// The server's SQLite file (or ":memory:").
//
// Writes go through one writer thread that commits in groups: every write that
// arrives while a commit is being flushed waits for the next one, which runs
// them all in one transaction, each inside its own savepoint, and syncs once
// (WAL with synchronous=FULL). write() returns only once its group is on disk,
// so whatever a request answers after it is durable.
//
// Reads run on connections of their own and see only committed data, so they
// never wait behind a flush. In memory there is only one connection, which
// reads then share with the writer.
class ServerDatabase {
public:
    explicit ServerDatabase(const std::string& path); // throws std::runtime_error naming the file
    // Finishes the writes already queued.
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const std::string& path() const { return path_; }
    bool inMemory() const { return inMemory_; }

    // Runs `work(SqlTransaction&)` in the next group commit and gives its result
    // once the group is on disk. The work keeps its changes by calling commit();
    // when it throws, its changes are rolled back and the exception comes out
    // here. The work runs on the writer thread while the caller waits, so it may
    // use the caller's locals; it may run again if another request's failure
    // forces the group to start over, so it must not change anything outside the
    // database.
    template <class F>
    auto write(F&& work);

    // Runs `work(SqlConnection&)` in one read transaction and gives its result.
    template <class F>
    auto read(F&& work);

    // Every row of every table as text, for tests that check a refused request
    // changed nothing.
    std::string snapshot();

    struct Stats {
        int64_t groups = 0; // commits
        int64_t writes = 0; // write() calls served
    };
    Stats stats() const;
    size_t queuedWrites() const;

    // What the write connection promises, as SQLite reports it.
    struct Durability {
        std::string journalMode;
        int synchronous = 0; // 2: FULL
    };
    Durability durability();

private:
    struct WriteJob {
        virtual ~WriteJob() = default;
        virtual void run(SqlTransaction& tx) = 0;
        std::exception_ptr error;
        bool done = false;
    };
    template <class R, class F>
    struct TypedJob final : WriteJob {
        explicit TypedJob(F& f) : work(f) {}
        void run(SqlTransaction& tx) override { result.emplace(work(tx)); }
        F& work;
        std::optional<R> result;
    };

    // A connection for one read, given back at the end.
    class ReadLease {
    public:
        explicit ReadLease(ServerDatabase& db);
        ~ReadLease();
        ReadLease(const ReadLease&) = delete;
        ReadLease& operator=(const ReadLease&) = delete;
        SqlConnection& connection() { return *connection_; }

    private:
        ServerDatabase& db_;
        std::unique_lock<std::mutex> memoryLock_;
        std::unique_ptr<SqlConnection> own_;
        SqlConnection* connection_ = nullptr;
    };

    void submit(WriteJob& job);
    void writerLoop();
    void runGroup(std::vector<WriteJob*>& group);
    void checkpointLoop();
    static int onWalCommit(void* self, sqlite3*, const char*, int pages);
    void createSchema();

    std::string path_;
    bool inMemory_ = false;
    std::unique_ptr<SqlConnection> writer_;
    // In memory, reads use the writer's connection between groups.
    std::mutex writerConnectionMutex_;

    mutable std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::condition_variable doneCv_;
    std::deque<WriteJob*> queue_;
    bool stopping_ = false;
    Stats stats_;
    std::thread writerThread_;
    std::thread::id writerThreadId_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqlConnection>> idleReaders_;

    // Checkpoints run on their own connection and thread, off the commit path.
    std::unique_ptr<SqlConnection> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointCv_;
    bool checkpointWanted_ = false;
    bool checkpointStopping_ = false;
    std::thread checkpointThread_;
};

template <class F>
auto ServerDatabase::write(F&& work) {
    using R = std::invoke_result_t<F&, SqlTransaction&>;
    if constexpr (std::is_void_v<R>) {
        write([&](SqlTransaction& tx) {
            work(tx);
            return true;
        });
    } else {
        TypedJob<R, std::remove_reference_t<F>> job(work);
        submit(job);
        return std::move(*job.result);
    }
}

template <class F>
auto ServerDatabase::read(F&& work) {
    ReadLease lease(*this);
    return work(lease.connection());
}

} // namespace gameserver
