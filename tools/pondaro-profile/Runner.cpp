#include "Runner.h"

#include "ScriptedLoginSdk.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "app/GameMain.h"
#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IAuth.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "engine/GlobalEngine.h"
#include "engine/ServerSelection.h"
#include "engine/model/MemoryStorageHandler.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "objects/PlayerInfo.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/FakeHttpClient.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/ScriptedNativeExtension.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "qdk/Qdk.h"

namespace fs = std::filesystem;
using namespace pondaro;

namespace profiletool {

std::string readText(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadInput("cannot read the " + what + " " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json parseJson(const std::string& text, const std::string& where) {
    Json v = platform::parseOrderedJsonOrDiscarded(text, true);
    if (v.is_discarded()) throw BadInput(where + ": not JSON");
    return v;
}

int64_t parseInt(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        throw BadInput(where + ": \"" + s + "\" is not a whole number");
    }
}

double parseNumber(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        throw BadInput(where + ": \"" + s + "\" is not a number");
    }
}

int64_t parseDuration(const std::string& s, const std::string& where) {
    if (s.empty()) throw BadInput(where + ": a duration is missing");
    int64_t unit = 1000;
    std::string digits = s;
    switch (s.back()) {
    case 's': digits.pop_back(); break;
    case 'm': unit = 60000, digits.pop_back(); break;
    case 'h': unit = 3600000, digits.pop_back(); break;
    case 'd': unit = 86400000, digits.pop_back(); break;
    default: break;
    }
    return parseInt(digits, where) * unit;
}

Json fieldAt(const Json& v, const std::string& path) {
    const Json* at = &v;
    size_t from = 0;
    for (;;) {
        const size_t dot = path.find('.', from);
        const std::string key = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        if (!at->is_object() || !at->contains(key)) return nullptr;
        at = &(*at)[key];
        if (dot == std::string::npos) return *at;
        from = dot + 1;
    }
}

std::string Step::rest(size_t n) const {
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    size_t first = line.find_first_not_of(" \t", pos);
    return first == std::string::npos ? "" : line.substr(first);
}

void Step::argc(size_t n) const {
    if (w.size() != n) fail("\"" + w[0] + "\" takes " + std::to_string(n - 1) + " argument(s)");
}

namespace {
constexpr int64_t kMemoryWallOrigin = 1767225600000LL; // 2026-01-01 00:00:00 UTC
// Virtual time a server run lets pass between looks at the replies in flight.
constexpr int64_t kServerSliceMs = 100;
// Where an in-memory run's game "posts": the fake HTTP client answers the login there.
constexpr const char* kMemoryServer = "https://in-memory.invalid/";

// The login reply as the server sends it: runtime values that are records or lists travel as
// JSON text.
Json wireReply(Json reply) {
    if (!reply.is_object() || !reply.contains("runtimeData") || !reply["runtimeData"].is_object()) return reply;
    for (auto& [key, value] : reply["runtimeData"].items())
        if (value.is_object() || value.is_array()) value = value.dump();
    return reply;
}
} // namespace

const std::vector<void (*)(Runner&)>& Runner::families() {
    static const std::vector<void (*)(Runner&)> list = {addProfileSteps, addServerSteps, addStoreSteps,
                                                        addOutreachSteps};
    return list;
}

Runner::Runner(Options options) : options_(std::move(options)) {
    for (auto add : families()) add(*this);
}

Runner::~Runner() = default;

void Runner::addStep(const std::string& name, StepFn fn) {
    if (!steps_.emplace(name, std::move(fn)).second) throw std::logic_error("the step \"" + name + "\" is added twice");
}
void Runner::addValue(const std::string& name, ValueFn fn) {
    if (!values_.emplace(name, std::move(fn)).second)
        throw std::logic_error("the value \"" + name + "\" is added twice");
}
void Runner::addField(const std::string& prefix, FieldFn fn) { fields_.emplace_back(prefix, std::move(fn)); }
void Runner::addPrint(PrintFn fn) { prints_.push_back(std::move(fn)); }

void Runner::needServer(const Step& s) const {
    if (!onServer()) s.fail("\"" + s.w[0] + "\" needs a game server run (--server URL, --server local or --offline)");
}
void Runner::needMemory(const Step& s) const {
    if (onServer()) s.fail("\"" + s.w[0] + "\" works on the in-memory blob store only (no --server)");
}

platform::MainLoop& Runner::loop() { return platform::MainLoop::instance(); }
PlayerProManager& Runner::ppm() { return *GlobalValue::playerProManager; }
bool Runner::built() { return GlobalValue::playerProManager && ppm().initialized() && ppm().playerInfo(); }
void Runner::needProfile(const Step& s) {
    if (!built()) s.fail("no profile yet (log in first)");
}

MemoryStorageHandler& Runner::memoryStore() { return *store_; }
platform::ScriptedNativeExtension& Runner::scriptedSdk() { return *native_; }
ScriptedLoginSdk& Runner::loginSdk() { return *native_; }

int Runner::run(const std::string& stepsPath) {
    std::string text = readText(stepsPath, "step file");
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines starting with '#' are comments.
        if (first == std::string::npos || line[first] == '#') continue;
        Step s;
        s.line = line.substr(first);
        s.where = stepsPath + ":" + std::to_string(n);
        s.lineNo = n;
        std::istringstream in(s.line);
        std::string w;
        while (in >> w) s.w.push_back(w);
        steps.push_back(std::move(s));
    }
    int failures = 0;
    try {
        start();
        for (const auto& s : steps) {
            current_ = &s;
            bool ok = apply(s);
            loop().drain();
            // What a step shows is on the device first, as a frame of the game is.
            loop().beforeDraw();
            if (!ok) ++failures;
            // An expectation prints only when it fails.
            bool check = s.w[0] == "expect";
            if ((!options_.quiet && !check) || !ok) print(s.lineNo, s.line);
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
    if (options_.killAtWrite > 0) std::cerr << "pondaro-profile: " << writes_ << " files written, the run not killed\n";
    if (failures) std::cout << failures << " expectation(s) failed\n";
    return failures ? 1 : 0;
}

void Runner::start() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("pondaro-profile-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir_ / "app" / "data");
    ownStorage_ = options_.dataDir.empty();
    storage_ = ownStorage_ ? dir_ / "storage" : fs::path(options_.dataDir);
    std::error_code ec;
    fs::create_directories(storage_, ec);
    if (ec) throw BadInput("cannot make the storage folder " + storage_.string() + ": " + ec.message());
    // A server run keeps real wall time: the server's tokens and receipts are stamped with it.
    origin_ =
        onServer()
            ? std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                      .count() *
                  1000
            : kMemoryWallOrigin;
    write("data/game_setting.json", options_.settings);
    write("data/region_levels.json", options_.regions);
    write("data/registerInfo", "{}");
    write("data/loc_language.xml", "<localization/>");
    if (onServer()) {
        // The store's catalog and the offline login data, as the build lays them out.
        for (const char* name : {"data/economy_catalog.json", "data/offline_login.json"}) {
            auto built = platform::Storage::readFile(platform::ChildProcess::selfDir() + "/" + name);
            if (built) write(name, *built);
        }
    }
    startGame();
}

void Runner::startGame() {
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    clock_ = std::make_shared<platform::VirtualClock>(origin_);
    platform::MainLoop::resetForTests(clock_);
    platform::Storage::setStorageDir(storage_.string());
    platform::Storage::setApplicationDir((dir_ / "app").string());
    if (onServer()) {
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        platform::DesktopSdkExtension::install();
        // The first start picks the server (and may start the storage folder's own); a restart
        // plays on the same one.
        ServerSelection::Request request;
        if (!selection_) {
            selection_ = std::make_unique<ServerSelection>();
            request.server = options_.server == "local" ? std::string() : options_.server;
            request.offline = options_.offline;
        } else {
            request.server = serverUrl_;
            request.offline = serverUrl_.empty();
        }
        std::string why;
        if (!selection_->choose(request, &why)) throw BadInput(why);
        if (ServerSelection::offline() && !options_.offline)
            std::cerr << "pondaro-profile: " << selection_->note() << "\n";
        serverUrl_ = ServerSelection::baseUrl();
        // The dialogs (the retry offer, "$OutOfSync", the friend asks) show over the game's root.
        main_ = GameMain::create();
    } else {
        native_ = std::make_shared<ScriptedLoginSdk>();
        auto n = native_;
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [n] { return n; });
        // The login endpoint answers with the login reply; nothing else is answered, nothing
        // reaches the network.
        auto http = std::make_shared<platform::FakeHttpClient>();
        const Json reply = wireReply(options_.reply);
        http->setResponder([reply](const platform::HttpRequest& r) -> std::optional<platform::HttpResponse> {
            if (r.url != std::string(kMemoryServer) + "mobile_login.json") return std::nullopt;
            platform::HttpResponse answer;
            answer.status = 200;
            answer.body = reply.dump();
            return answer;
        });
        platform::HttpClient::setInstance(http);
    }
    config_ = std::make_shared<ConfigManager>();
    GlobalValue::configManager = config_;
    config_->load();
    loop().runUntil([&] { return config_->completed() || !config_->loadError().empty(); });
    if (!config_->completed()) throw BadInput("the data files: " + config_->loadError());
    GlobalValue::slotCD = 86400;
    GlobalValue::askEnergyCD = 64800;
    GlobalValue::energyPerSend = 3;
    GlobalValue::qAppLiveId = "pondaro";
    GlobalValue::platform = "ANDROID";
    if (!onServer()) GlobalValue::serverPath = GlobalValue::dvUrl = GlobalValue::mqsUrl = kMemoryServer;
    try {
        GlobalValue::init(nullptr);
    } catch (const std::exception& e) {
        throw BadInput(e.what());
    }
    if (!onServer()) store_ = MemoryStorageHandler::install();
    armKill();
}

void Runner::armKill() {
    if (options_.killAtWrite <= 0) return;
    // Every file the game keeps goes through one atomic write; the run dies right before the
    // chosen one, as a kill between two writes would leave the storage folder.
    platform::Storage::setWriteFaultForTests([this](const std::string& step, const std::string& path) {
        if (step != "write" || ++writes_ != options_.killAtWrite) return false;
        std::cerr << "pondaro-profile: killed before write " << writes_ << " (" << path << ")"
                  << (current_ ? " in " + current_->where + ": " + current_->line : std::string()) << "\n";
        std::cerr.flush();
        std::cout.flush();
        std::error_code ec;
        fs::remove_all(dir_, ec); // the run's own application folder; the storage folder stays
        std::_Exit(137);
    });
}

void Runner::stopGame() {
    store_.reset();
    native_.reset();
    config_.reset();
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    // The root goes after the managers that listen on it.
    main_.reset();
}

void Runner::restart() {
    // The wall clock goes on from where the game ended, as a device's does: a clock started
    // again at the origin would be behind what the game saved.
    origin_ = clock_->wallMs();
    stopGame();
    startGame();
}

void Runner::stop() {
    stopGame();
    // The server this run started stops with it; its database stays in the storage folder (the
    // reset above forgot the folder, which names the server's address file).
    platform::Storage::setStorageDir(storage_.string());
    if (selection_) selection_->stop();
    selection_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void Runner::write(const std::string& relative, const std::string& content) {
    std::ofstream(dir_ / "app" / relative, std::ios::binary) << content;
}

void Runner::advance(int64_t ms) {
    if (!onServer()) {
        loop().advance(ms);
        return;
    }
    // Frames, not bare timers: the login's time-outs run on the frame timer.
    const int64_t step = loop().frameStepMs();
    for (int64_t done = 0; done < ms;) {
        const int64_t slice = std::min(ms - done, kServerSliceMs);
        const int64_t frames = std::max<int64_t>(1, slice / step);
        loop().run(uint64_t(frames));
        loop().drain();
        done += frames * step;
    }
}

void Runner::moveWallClock(int64_t ms) {
    origin_ += ms;
    clock_->setWallOrigin(origin_);
}

Json Runner::serverCopy() {
    if (!onServer()) return store_->stored(GlobalEngine::qid, "mobileuser");
    auto client = GlobalEngine::dorvak;
    if (!client || client->offline() || !client->auth() || !client->auth()->Authorization()) return nullptr;
    // A client of its own with an empty cache: what the server holds, not the device's copy.
    auto root = dorvak::Dorvak::create();
    root->init("0.0.0", Json{{"dv_services_url", GlobalValue::dvUrl}, {"mqs_url", GlobalValue::mqsUrl}});
    root->setLocalstore(std::make_shared<dorvak::InMemoryLocalStore>());
    root->auth()->setAuthorization(*client->auth()->Authorization());
    bool done = false;
    Json out;
    root->storage()->getUserBlobs({"mobileuser"}, [&](const Json&, const std::optional<dorvak::BlobsResult>& r) {
        done = true;
        if (!r || !r->blobs || !r->blobs->count("mobileuser")) return;
        const auto& e = r->blobs->at("mobileuser");
        if (e.value) out = platform::parseOrderedJsonOrDiscarded(*e.value);
        if (out.is_discarded()) out = nullptr;
    });
    for (int i = 0; i < 100 && !done; ++i) {
        loop().drain();
        if (!done) advance(kServerSliceMs);
    }
    return out;
}

bool Runner::apply(const Step& s) {
    if (s.w[0] != "expect") note_.clear();
    if (s.w[0] == "expect") {
        if (s.w.size() < 3) s.fail("expect KEY VALUE");
        return expect(s);
    }
    // "unless KEY VALUE STEP...": the step runs unless the value is already so (a step a killed
    // run may have done before; run again on the same folder, it is not done twice).
    if (s.w[0] == "unless") {
        if (s.w.size() < 4) s.fail("unless KEY VALUE STEP...");
        Json want = Json::parse(s.w[2], nullptr, false);
        if (want.is_discarded()) want = s.w[2];
        Json got = value(s.w[1], s);
        if (got == want || (got.is_number() && want.is_number() && got.get<double>() == want.get<double>())) {
            note_ = "skipped";
            return true;
        }
        Step inner = s;
        inner.w.erase(inner.w.begin(), inner.w.begin() + 3);
        inner.line = s.rest(3);
        if (inner.w[0] == "expect") s.fail("unless takes a step, not expect");
        return apply(inner);
    }
    auto it = steps_.find(s.w[0]);
    if (it == steps_.end()) s.fail("unknown step \"" + s.w[0] + "\"");
    it->second(*this, s);
    return true;
}

Json Runner::value(const std::string& key, const Step& s) {
    if (auto it = values_.find(key); it != values_.end()) return it->second(*this, s);
    for (const auto& [prefix, fn] : fields_)
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0)
            return fn(*this, key.substr(prefix.size()), s);
    s.fail("unknown value \"" + key + "\"");
}

bool Runner::expect(const Step& s) {
    const std::string& key = s.w[1];
    const std::string wanted = s.rest(2);
    Json want = platform::parseOrderedJsonOrDiscarded(wanted);
    if (want.is_discarded()) want = wanted;
    Json got = value(key, s);
    bool same = got == want || (got.is_number() && want.is_number() && got.get<double>() == want.get<double>());
    if (!same) std::cout << s.where << ": expected " << key << " " << want.dump() << ", got " << got.dump() << "\n";
    return same;
}

void Runner::print(int n, const std::string& step) {
    std::cout << "== " << n << ": " << step << (note_.empty() ? "" : "  (" + note_ + ")") << "\n";
    for (const auto& p : prints_) p(*this, std::cout);
}

} // namespace profiletool
