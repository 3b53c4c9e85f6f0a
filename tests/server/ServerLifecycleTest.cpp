// Start-up: secrets, the database file across restarts, and the pondaro-server program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerSecrets.h"
#include "ServerTestSupport.h"
#include "SessionVerifier.h"
#include "TokenAuthority.h"

namespace fs = std::filesystem;
using gameserver::ServerSecrets;

namespace {

// A directory of its own for one test, removed with all it holds. Tests declare it first, so it is
// destroyed last, after the servers whose database lies in it.
class TempDir {
public:
    TempDir() {
        // A writable array, because mkdtemp puts the real name in place of the X characters.
        char tmpl[] = "/tmp/pondaro-server-test-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

TEST(ServerSecretsTest, KeyFileIsCreatedOwnerOnlyAndReused) {
    TempDir dir;
    bool created = false;
    std::string key = ServerSecrets::loadOrCreate(dir / "k", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(key.size(), 64u);
    struct stat st {};
    ASSERT_EQ(stat((dir / "k").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // created is still true from the first call, so the check after this one also shows that
    // reusing a file sets it back to false.
    EXPECT_EQ(ServerSecrets::loadOrCreate(dir / "k", &created), key);
    EXPECT_FALSE(created);
}

// The order of sources is the environment, then the given file, then a file beside the database.
TEST(ServerSecretsTest, SessionKeyComesFromEnvironmentFileOrBesideTheDatabase) {
    TempDir dir;
    // The temporary streams close at the end of their statements, so the text is on disk before
    // sessionKey() reads it.
    std::ofstream(dir / "given") << "shared-key\n";
    std::ofstream(dir / "empty") << "\n";
    unsetenv("PONDARO_SESSION_KEY");
    auto fromFile = ServerSecrets::sessionKey(dir / "given", dir / "db.sqlite");
    EXPECT_EQ(fromFile.value, "shared-key");
    EXPECT_THROW(ServerSecrets::sessionKey(dir / "empty", dir / "db.sqlite"), std::runtime_error);
    // A file named by the caller must exist and hold a key. Only the one beside the database is
    // created when absent.
    EXPECT_THROW(ServerSecrets::sessionKey(dir / "missing", dir / "db.sqlite"), std::runtime_error);

    auto beside = ServerSecrets::sessionKey("", dir / "db.sqlite");
    EXPECT_TRUE(fs::exists(dir / "db.sqlite.session-key"));
    EXPECT_EQ(ServerSecrets::sessionKey("", dir / "db.sqlite").value, beside.value);
    EXPECT_EQ(beside.source.find(beside.value), std::string::npos) << "the source never shows the key";

    setenv("PONDARO_SESSION_KEY", "from-env", 1);
    EXPECT_EQ(ServerSecrets::sessionKey(dir / "given", dir / "db.sqlite").value, "from-env");
    unsetenv("PONDARO_SESSION_KEY");
    // An in-memory database has no path to put a key file beside.
    EXPECT_EQ(ServerSecrets::sessionKey("", ":memory:").source, "memory");
}

TEST(ServerLifecycleTest, DatabaseFileAndSecretsOutliveARestart) {
    TempDir dir;
    auto options = servertest::testOptions();
    options.dbPath = dir / "server.db";
    // With no key or secret in the options or the environment, the server has to make both and
    // keep them beside the database.
    options.sessionKey.clear();
    options.tokenSecret.clear();
    unsetenv("PONDARO_SESSION_KEY");
    unsetenv("PONDARO_TOKEN_SECRET");

    gameserver::GameServer first(options);
    first.start(0);
    std::string token = first.issueToken("alice", 3600);
    std::string session = first.sessionText("1", "alice");
    servertest::RawClient c1(first.port());
    std::string cas = c1.op("/dv/user.blob.set.php/mobileuser", "user.blob.set", token, "kept").json["CAS"];
    // Stopped before the second server opens the same database file.
    first.stop();
    EXPECT_TRUE(fs::exists(dir / "server.db.session-key"));
    EXPECT_TRUE(fs::exists(dir / "server.db.token-secret"));

    gameserver::GameServer second(options);
    second.start(0);
    servertest::RawClient c2(second.port());
    auto r = c2.op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}");
    ASSERT_EQ(r.error(), 0) << "a token of the last run still holds";
    EXPECT_EQ(r.json["blobs"]["mobileuser"]["CAS"], cas);
    // The session was signed in the first run, so it is accepted only if the session key was read
    // back from its file.
    EXPECT_EQ(c2.form("/mobile_login.json", {{"session", session}}).status, 200);
}

TEST(ServerLifecycleTest, StartFailsWithAReason) {
    auto options = servertest::testOptions();
    options.runtimeDataPath = "/nonexistent/runtime.json";
    gameserver::GameServer server(options);
    // Caught by hand, since the message must name the path that failed.
    try {
        server.start(0);
        FAIL() << "started without runtime data";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/runtime.json"), std::string::npos);
    }
    EXPECT_FALSE(server.running());

    gameserver::GameServer a(servertest::testOptions());
    a.start(0);
    gameserver::GameServer b(servertest::testOptions());
    // The first server was given a free port by the system, so asking for that same port must
    // fail.
    EXPECT_THROW(b.start(a.port()), std::runtime_error) << "port in use";
}

// The servers are never started, so the port stays 0. Wildcard addresses become the loopback
// address of their family, and IPv6 hosts get brackets to set their colons apart from the port's.
TEST(ServerLifecycleTest, AddressesFollowTheBoundHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "http://127.0.0.1:0/"}, {"0.0.0.0", "http://127.0.0.1:0/"}, {"", "http://127.0.0.1:0/"},
        {"localhost", "http://localhost:0/"}, {"::1", "http://[::1]:0/"},         {"::", "http://[::1]:0/"},
    };
    for (const auto& [bind, url] : cases) {
        auto options = servertest::testOptions();
        options.bind = bind;
        gameserver::GameServer server(options);
        EXPECT_EQ(server.baseUrl(), url) << bind;
        EXPECT_EQ(server.servicesUrl(), std::string(url) + "dv/") << bind;
    }
}

TEST(ServerProgramTest, PrintsItsPortAndServesAndLogsNoSecret) {
    std::string binary = std::string(PONDARO_BINARY_DIR) + "/pondaro-server";
    if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "pondaro-server not built";
    const std::string sessionKey = "program-session-key-5f1c";
    const std::string tokenSecret = "program-token-secret-9a7e";
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        setenv("PONDARO_SESSION_KEY", sessionKey.c_str(), 1);
        setenv("PONDARO_TOKEN_SECRET", tokenSecret.c_str(), 1);
        execl(binary.c_str(), binary.c_str(), "--port", "0", "--db", ":memory:", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running the exit handlers it
        // inherited from the test program.
        _exit(127);
    }
    // The parent must give up its write ends, or the reads below would never see the end of the
    // stream.
    close(out[1]);
    close(err[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::smatch m;
    bool matched = std::regex_match(line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"));
    std::string token;
    if (matched) {
        servertest::RawClient client(std::stoi(m[1]));
        auto r = client.form(
            "/mobile_login.json",
            {{"platform", "ANDROID"}, {"session", gameserver::SessionVerifier::sessionText(sessionKey, "1", "7")}});
        // Up to the waitpid() below, failures are only recorded: an ASSERT here would return and
        // leave the child running.
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.json.contains("dvAuthToken"));
        if (r.json.contains("dvAuthToken")) token = r.json["dvAuthToken"];
        // Refusals and failures are the paths that might write something out.
        client.form("/mobile_login.json", {{"session", gameserver::SessionVerifier::sessionText("x", "1", "7")}});
        client.op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token + "x", "{}");
        client.op("/dv/user.blob.set.php/mobileuser", "user.blob.set", token, "data", {{"X-Signature", "0"}});
    }
    kill(pid, SIGTERM);
    std::string logged;
    char buf[512];
    // Reads until the child exits and its end of the pipe closes. This comes before waitpid(), as
    // a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) logged.append(buf, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(matched) << line;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Shows that the log really was captured; without this, the searches for secrets would also
    // pass on an empty one.
    EXPECT_NE(logged.find("session key from environment"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(sessionKey), std::string::npos) << logged;
    EXPECT_EQ(logged.find(tokenSecret), std::string::npos) << logged;
    ASSERT_FALSE(token.empty());
    // Only the part after the first '|' is searched for. In a token without '|', npos + 1 wraps to
    // 0 and the whole token is used.
    EXPECT_EQ(logged.find(token.substr(token.find('|') + 1)), std::string::npos) << logged;
}

} // namespace
