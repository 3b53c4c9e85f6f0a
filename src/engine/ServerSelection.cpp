#include "engine/ServerSelection.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "kit/RunSettings.h"
#include "logging/SplunkLogger.h"
#include "platform/Address.h"
#include "platform/ChildProcess.h"
#include "platform/JsonWriter.h"
#include "platform/OwnerLink.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkAnonymousAccount.h"

namespace pondaro {

namespace {
constexpr int64_t kStartTimeoutMs = 10000;
// How long a running server may take to confirm a takeover, and to stop.
constexpr int64_t kClaimTimeoutMs = 2000;
constexpr int64_t kStopTimeoutMs = 5000;
// A server its last owner let go of stops in well under a second; past these it still has owners.
constexpr int64_t kReleaseWaitMs = 2000;
constexpr int64_t kReleaseLookMs = 500;
const char* const kProgram = "pondaro-server";

// The port of a "listening on HOST:PORT" line of a loopback host; empty for any other line.
std::string listeningPort(const std::string& line) {
    const std::string prefix = "listening on ";
    auto at = line.find(prefix);
    if (at == std::string::npos) return "";
    std::string rest = line.substr(at + prefix.size());
    auto colon = rest.rfind(':');
    if (colon == std::string::npos) return "";
    const std::string host = rest.substr(0, colon), port = rest.substr(colon + 1);
    if (host != "127.0.0.1" && host != "localhost" && host != "::1") return "";
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return "";
    return port;
}

std::string withSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}
} // namespace

ServerSelection::ServerSelection() = default;
ServerSelection::~ServerSelection() { stop(); }

std::string ServerSelection::addressFile() { return platform::Storage::storagePath("server/address.json"); }

bool ServerSelection::choose(const Request& request, std::string* why) {
    s_chosen = true;
    s_offline = false;
    s_baseUrl.clear();
    if (request.offline) {
        s_offline = true;
        note_ = "playing offline (--offline); saves are synced at the next online run";
        return true;
    }
    if (!request.server.empty()) {
        std::string reason;
        if (!platform::address::isOpenable(request.server)) {
            if (why) *why = "--server: \"" + request.server + "\" is not an http or https address";
            return false;
        }
        // Sessions and tokens go to it: plain http only to this machine.
        if (!platform::address::tokenTransportAllowed(request.server, &reason)) {
            if (why) *why = "--server: " + reason;
            return false;
        }
        s_baseUrl = withSlash(request.server);
        note_ = "playing on " + s_baseUrl;
        return true;
    }
    if (findRunning()) {
        note_ = "playing on the local server " + s_baseUrl;
        return true;
    }
    std::string program = request.serverProgram;
    if (program.empty()) {
        program = platform::ChildProcess::selfDir() + "/" + kProgram;
        if (!platform::Storage::exists(program)) program = kProgram;
    }
    std::string reason;
    if (spawnLocal(program, &reason)) {
        note_ = "starting the local server";
        return true;
    }
    s_offline = true;
    note_ = "no game server could be found or started (" + reason + "); playing offline";
    if (onFallback_) onFallback_(note_);
    return true;
}

bool ServerSelection::findRunning() {
    auto text = platform::Storage::readFile(addressFile());
    if (!text) return false;
    auto rec = platform::parseJsonOrDiscarded(*text);
    if (!rec.is_object() || !rec.contains("url") || !rec["url"].is_string() || !rec.contains("pid") ||
        !rec["pid"].is_number_integer())
        return false;
    const std::string url = rec["url"];
    const int64_t pid = rec["pid"];
    // Only a server of this very storage folder, on this machine, is taken over.
    if (!platform::address::isOpenable(url) || !platform::address::isLoopbackHost(platform::address::host(url)))
        return false;
    const std::string db = platform::Storage::storagePath("server/pondaro.db");
    if (!platform::ChildProcess::runningWith(pid, db)) return false;
    // Taken over only as one of its owners: it then stops when this run ends too, however it ends.
    std::string why;
    const std::string owner = rec.contains("owner") && rec["owner"].is_string() ? rec["owner"].get<std::string>() : "";
    if (!owner.empty()) adopted_ = platform::OwnerLink::claim(owner, kClaimTimeoutMs, &why);
    if (!adopted_) {
        // One that no game can own (its owner gone, or one without an owner socket): it goes, and
        // this run starts its own, so none is left running with no game.
        platform::ChildProcess::stop(pid);
        platform::ChildProcess::waitUntilGone(pid, db, kStopTimeoutMs);
        return false;
    }
    adoptedPid_ = pid;
    s_baseUrl = withSlash(url);
    return true;
}

bool ServerSelection::spawnLocal(const std::string& program, std::string* why) {
    // The server checks sessions with the key the SDK stand-in signs them with: make it first.
    std::string keyWhy;
    if (!platform::SdkAnonymousAccount::sessionKey(&keyWhy)) {
        if (why) *why = "no session key: " + keyWhy;
        return false;
    }
    // storagePath makes the folder of the database. The server stops when this run ends (the
    // owner pipe on its descriptor 3 closes) unless a later run took it over on its owner socket.
    const std::string owner = platform::OwnerLink::uniqueName("pondaro-server-owner");
    std::vector<std::string> args{
        "--port",     "0", "--db",           platform::Storage::storagePath("server/pondaro.db"),
        "--owner-fd", "3", "--owner-socket", owner};
    // A key from the environment reaches the server the same way; otherwise it reads the file.
    const std::string keyFile = platform::Storage::storagePath(platform::SdkAnonymousAccount::KEY_FILE);
    if (platform::Storage::exists(keyFile)) {
        args.push_back("--session-key-file");
        args.push_back(keyFile);
    }
    auto child = std::make_unique<platform::ChildProcess>();
    std::string spawnWhy;
    const std::string log = platform::Storage::storagePath("server/pondaro-server.log");
    if (!child->start(program, args, &spawnWhy, log, 3)) {
        if (why) *why = spawnWhy;
        return false;
    }
    child_ = std::move(child);
    startProgram_ = program;
    startOwner_ = owner;
    startLog_ = log;
    startPort_.clear();
    startRefusal_.clear();
    s_starting = this;
    return true;
}

bool ServerSelection::readStart(int64_t timeoutMs) {
    const std::string notStarted = "not started: ";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const int64_t left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        auto line = child_->readLine(std::max<int64_t>(0, left));
        if (!line) {
            // Silent within the time: settled (as a failure) only when the whole wait is over or
            // the server ended.
            if (timeoutMs > 0 || !child_->running()) {
                finishStart(false, "");
                return true;
            }
            return false;
        }
        const std::string port = listeningPort(*line);
        if (!port.empty()) {
            startPort_ = port;
            finishStart(true, "");
            return true;
        }
        // Its own reason: the log beside its database may be on the disk that failed.
        if (line->rfind(notStarted, 0) == 0) {
            finishStart(false, line->substr(notStarted.size()));
            return true;
        }
    }
}

void ServerSelection::finishStart(bool listening, const std::string& refusal) {
    if (s_starting == this) s_starting = nullptr;
    if (listening) {
        s_baseUrl = "http://127.0.0.1:" + startPort_ + "/";
        nlohmann::json rec = {{"url", s_baseUrl}, {"pid", child_->pid()}, {"owner", startOwner_}};
        platform::Storage::writeFileAtomic(addressFile(), rec.dump());
        note_ = "playing on the local server " + s_baseUrl;
    } else {
        child_->terminate();
        child_.reset();
        const std::string reason = refusal.empty() ? startProgram_ + " did not say where it listens; see " + startLog_
                                                   : startProgram_ + " could not start: " + refusal;
        s_offline = true;
        note_ = "no game server could be found or started (" + reason + "); playing offline";
        if (onFallback_) onFallback_(note_);
    }
    if (s_applyWanted) {
        s_applyWanted = false;
        // Offline after all: the log goes to the configured address, as it would have.
        if (listening)
            applyNow();
        else
            qdk::SplunkLogger::init(RunSettings::serverPath);
    }
}

void ServerSelection::settle() {
    if (s_starting) s_starting->readStart(kStartTimeoutMs);
}

void ServerSelection::poll() {
    if (s_starting) s_starting->readStart(0);
}

bool ServerSelection::offline() {
    settle();
    return s_offline;
}

const std::string& ServerSelection::baseUrl() {
    settle();
    return s_baseUrl;
}

const std::string& ServerSelection::note() {
    if (s_starting == this) settle();
    return note_;
}

bool ServerSelection::startedServer() {
    if (s_starting == this) settle();
    return child_ != nullptr;
}

void ServerSelection::stop() {
    // This run lets go of its server; the server stops unless another run still owns it (one
    // that took it over meanwhile), and then its address stays for that run.
    const std::string db = platform::Storage::storagePath("server/pondaro.db");
    bool gone = false;
    if (s_starting == this) {
        s_starting = nullptr;
        s_applyWanted = false;
    }
    if (child_) {
        child_->releaseOwnership();
        gone = child_->waitForExit(kReleaseWaitMs).has_value();
        if (!gone) child_->detach();
        child_.reset();
    } else if (adopted_) {
        // Often the run that started it still plays: a short look only.
        adopted_->release();
        gone = platform::ChildProcess::waitUntilGone(adoptedPid_, db, kReleaseLookMs);
    } else {
        return;
    }
    adopted_.reset();
    adoptedPid_ = -1;
    if (gone) platform::Storage::removeFile(addressFile());
}

void ServerSelection::apply() {
    if (s_starting) {
        s_applyWanted = true;
        // Nothing goes to the configured address meanwhile; the log's records wait.
        qdk::SplunkLogger::holdSending();
        return;
    }
    applyNow();
}

void ServerSelection::applyNow() {
    if (!s_chosen || s_baseUrl.empty()) return;
    RunSettings::serverPath = s_baseUrl;
    RunSettings::dvUrl = s_baseUrl + "dv/";
    RunSettings::mqsUrl = s_baseUrl + "mqs/";
    qdk::SplunkLogger::init(RunSettings::serverPath);
}

void ServerSelection::resetForTests() {
    s_starting = nullptr;
    s_applyWanted = false;
    s_offline = false;
    s_chosen = false;
    s_baseUrl.clear();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "ServerSelection", [] { ServerSelection::resetForTests(); });
} // namespace

} // namespace pondaro
