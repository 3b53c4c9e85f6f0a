#include "ServerDatabase.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <pthread.h>
#include <sqlite3.h>

namespace gameserver {

namespace {
// Tables in a fixed order; snapshot() reads them all.
const char* const kTables[] = {"players",     "blobs",         "deltas",          "graph",   "meta",
                               "client_logs", "error_records", "purchase_checks", "receipts"};

// A group holds whatever queued while the last one was flushed, up to this
// many.
constexpr size_t MAX_GROUP = 512;
// Longest wait for the callers of the last group to come back before the next group starts.
constexpr std::chrono::microseconds MAX_GATHER{2000};
// WAL pages after which the checkpointer copies them into the database file
// (SQLite's default).
constexpr int CHECKPOINT_PAGES = 1000;

bool memoryPath(const std::string& path) { return path.empty() || path == ":memory:"; }

void execQuietly(SqlConnection& c, const char* sql) {
    try {
        c.exec(sql);
    } catch (const std::exception&) {
        // Only used where the connection is being put back in order; the caller
        // checks it.
    }
}
} // namespace

ServerDatabase::ServerDatabase(const std::string& path) : path_(path), inMemory_(memoryPath(path)) {
    try {
        writer_ = std::make_unique<SqlConnection>(inMemory_ ? ":memory:" : path);
        if (!inMemory_) {
            writer_->exec("PRAGMA journal_mode=WAL");
            // In WAL mode FULL syncs the log at every commit: a commit that returned
            // is on disk.
            writer_->exec("PRAGMA synchronous=FULL");
            // Keeps a WAL that grew under a burst from staying large once it is
            // reused.
            writer_->exec("PRAGMA journal_size_limit=67108864");
            // Replaces SQLite's own checkpoint after commit, which would run on the
            // writer thread.
            sqlite3_wal_hook(writer_->handle(), &ServerDatabase::onWalCommit, this);
            checkpointer_ = std::make_unique<SqlConnection>(path);
            checkpointer_->exec("PRAGMA synchronous=FULL");
        }
        createSchema();
    } catch (const std::exception& e) {
        checkpointer_.reset();
        writer_.reset();
        throw std::runtime_error("database " + path + " is not usable: " + e.what());
    }
    writerThread_ = std::thread([this] { writerLoop(); });
    writerThreadId_ = writerThread_.get_id();
    if (checkpointer_) checkpointThread_ = std::thread([this] { checkpointLoop(); });
}

ServerDatabase::~ServerDatabase() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
    }
    queueCv_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
    {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        checkpointStopping_ = true;
    }
    checkpointCv_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
    idleReaders_.clear();
    checkpointer_.reset();
    writer_.reset();
}

void ServerDatabase::createSchema() {
    // One transaction: a new database is made with one sync of the log, not one per table.
    writer_->exec(R"SQL(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS players(
  qid TEXT PRIMARY KEY, snid TEXT NOT NULL, platform TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL, last_login INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS blobs(
  qid TEXT NOT NULL, type TEXT NOT NULL, data BLOB NOT NULL, cas TEXT NOT NULL,
  md5 TEXT NOT NULL, mtime INTEGER NOT NULL, PRIMARY KEY(qid, type));
CREATE TABLE IF NOT EXISTS deltas(
  id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL, sender TEXT NOT NULL,
  type TEXT NOT NULL, data BLOB NOT NULL, created INTEGER NOT NULL, expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS deltas_owner ON deltas(owner, type);
CREATE TABLE IF NOT EXISTS graph(
  owner TEXT NOT NULL, graph_type TEXT NOT NULL, member TEXT NOT NULL, created INTEGER NOT NULL,
  PRIMARY KEY(owner, graph_type, member));
CREATE INDEX IF NOT EXISTS graph_member ON graph(member, graph_type);
CREATE TABLE IF NOT EXISTS meta(qid TEXT PRIMARY KEY, fields TEXT NOT NULL, cas TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS client_logs(
  id INTEGER PRIMARY KEY AUTOINCREMENT, qid TEXT NOT NULL, line TEXT NOT NULL, received INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS error_records(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, version TEXT NOT NULL,
  caps TEXT NOT NULL, qid TEXT NOT NULL, message TEXT NOT NULL, ct TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS purchase_checks(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, qid TEXT NOT NULL,
  bundleid TEXT NOT NULL, version TEXT NOT NULL, price INTEGER NOT NULL, allowed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS receipts(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, receipt TEXT NOT NULL,
  decoded INTEGER NOT NULL);
PRAGMA user_version = 1;
COMMIT;
)SQL");
}

void ServerDatabase::submit(WriteJob& job) {
    // The writer would wait for itself.
    if (std::this_thread::get_id() == writerThreadId_) throw std::logic_error("write() called inside a write");
    std::unique_lock<std::mutex> lock(queueMutex_);
    if (stopping_) throw std::runtime_error("database " + path_ + " is closing");
    queue_.push_back(&job);
    queueCv_.notify_one();
    doneCv_.wait(lock, [&] { return job.done; });
    if (job.error) std::rethrow_exception(job.error);
}

void ServerDatabase::writerLoop() {
    pthread_setname_np(pthread_self(), "pondaro-writer");
    using Clock = std::chrono::steady_clock;
    std::vector<WriteJob*> group;
    // The callers of the last group and those that were waiting behind it: most will write again.
    size_t expected = 0;
    Clock::time_point lastDone;
    Clock::duration wait{};
    while (true) {
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueCv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and nothing left to write
            // Without this, callers split into two halves that take turns, one flushing while the
            // other queues, and each sync carries half of them. The wait is short beside a sync.
            if (queue_.size() < expected)
                queueCv_.wait_until(lock, lastDone + wait, [&] { return stopping_ || queue_.size() >= expected; });
            while (!queue_.empty() && group.size() < MAX_GROUP) {
                group.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        const auto start = Clock::now();
        {
            std::lock_guard<std::mutex> connection(writerConnectionMutex_);
            runGroup(group);
        }
        lastDone = Clock::now();
        wait = std::min<Clock::duration>((lastDone - start) / 2, MAX_GATHER);
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            for (WriteJob* job : group) job->done = true;
            stats_.groups += 1;
            stats_.writes += static_cast<int64_t>(group.size());
            expected = group.size() + queue_.size();
        }
        doneCv_.notify_all();
        group.clear();
    }
}

// One transaction for the whole group, a savepoint per request. A request that
// fails or refuses rolls back to its savepoint only. Some errors (I/O, a full
// disk) make SQLite drop the whole transaction; then the group starts over
// without that request, so the others' outcomes stay their own. If the commit
// itself fails nothing of the group is stored and every request fails.
void ServerDatabase::runGroup(std::vector<WriteJob*>& group) {
    SqlConnection& c = *writer_;
    std::vector<WriteJob*> pending = group;
    while (!pending.empty()) {
        try {
            c.exec("BEGIN IMMEDIATE");
        } catch (...) {
            for (WriteJob* job : pending) job->error = std::current_exception();
            return;
        }
        bool restart = false;
        for (size_t i = 0; i < pending.size() && !restart; ++i) {
            WriteJob* job = pending[i];
            job->error = nullptr;
            SqlTransaction tx(c);
            try {
                c.exec("SAVEPOINT request");
                job->run(tx);
                if (tx.committed())
                    c.exec("RELEASE request");
                else
                    c.exec("ROLLBACK TO request; RELEASE request");
                continue;
            } catch (...) {
                job->error = std::current_exception();
            }
            if (c.inTransaction()) {
                try {
                    c.exec("ROLLBACK TO request; RELEASE request");
                    continue;
                } catch (...) {
                    execQuietly(c, "ROLLBACK");
                }
            }
            // The transaction is gone with everything the requests before this one
            // did.
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            restart = true;
        }
        if (restart) continue;
        try {
            c.exec("COMMIT");
        } catch (...) {
            auto error = std::current_exception();
            if (c.inTransaction()) execQuietly(c, "ROLLBACK");
            for (WriteJob* job : pending) job->error = error;
        }
        return;
    }
}

int ServerDatabase::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= CHECKPOINT_PAGES) {
        auto* db = static_cast<ServerDatabase*>(self);
        {
            std::lock_guard<std::mutex> lock(db->checkpointMutex_);
            db->checkpointWanted_ = true;
        }
        db->checkpointCv_.notify_one();
    }
    return SQLITE_OK;
}

void ServerDatabase::checkpointLoop() {
    pthread_setname_np(pthread_self(), "pondaro-ckpt");
    while (true) {
        {
            std::unique_lock<std::mutex> lock(checkpointMutex_);
            checkpointCv_.wait(lock, [&] { return checkpointStopping_ || checkpointWanted_; });
            if (checkpointStopping_) return;
            checkpointWanted_ = false;
        }
        // Passive: copies what no reader still needs, never blocks the writer or a
        // reader. A failed checkpoint loses nothing (the log still holds the
        // pages); the next one retries.
        sqlite3_wal_checkpoint_v2(checkpointer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

ServerDatabase::ReadLease::ReadLease(ServerDatabase& db) : db_(db) {
    if (db_.inMemory_) {
        memoryLock_ = std::unique_lock<std::mutex>(db_.writerConnectionMutex_);
        connection_ = db_.writer_.get();
    } else {
        {
            std::lock_guard<std::mutex> lock(db_.readersMutex_);
            if (!db_.idleReaders_.empty()) {
                own_ = std::move(db_.idleReaders_.back());
                db_.idleReaders_.pop_back();
            }
        }
        if (!own_) {
            own_ = std::make_unique<SqlConnection>(db_.path_);
            own_->exec("PRAGMA query_only=1");
        }
        connection_ = own_.get();
    }
    connection_->exec("BEGIN");
}

ServerDatabase::ReadLease::~ReadLease() {
    execQuietly(*connection_, "COMMIT");
    if (connection_->inTransaction()) execQuietly(*connection_, "ROLLBACK");
    if (own_ && !own_->inTransaction()) {
        std::lock_guard<std::mutex> lock(db_.readersMutex_);
        db_.idleReaders_.push_back(std::move(own_));
    }
}

ServerDatabase::Stats ServerDatabase::stats() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return stats_;
}

size_t ServerDatabase::queuedWrites() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

ServerDatabase::Durability ServerDatabase::durability() {
    return write([](SqlTransaction& tx) {
        Durability d;
        auto mode = tx.prepare("PRAGMA journal_mode");
        if (mode.step()) d.journalMode = mode.text(0);
        auto sync = tx.prepare("PRAGMA synchronous");
        if (sync.step()) d.synchronous = static_cast<int>(sync.integer(0));
        return d;
    });
}

std::string ServerDatabase::snapshot() {
    return read([](SqlConnection& c) {
        std::string out;
        for (const char* table : kTables) {
            out += "[";
            out += table;
            out += "]\n";
            // The table name is one of the fixed names above, never input.
            SqlStatement st = c.prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
            while (st.step()) {
                for (int col = 0; col < st.columnCount(); ++col) {
                    if (col) out += '\x1f';
                    out += st.isNull(col) ? std::string("NULL") : st.blob(col);
                }
                out += '\n';
            }
        }
        return out;
    });
}

} // namespace gameserver
