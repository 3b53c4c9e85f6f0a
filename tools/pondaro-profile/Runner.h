#pragma once
// The runner of pondaro-profile: the game's managers as GlobalValue::init wires them, on the
// virtual clock, driven by a file of steps. The steps come in families (the player profile, the
// game server, the store, ...), each in a file of its own that fills the step and value tables
// with addSteps(); a new family is one more file and one more line in Runner::families().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class VirtualClock;
class MainLoop;
class ScriptedNativeExtension;
} // namespace platform

namespace pondaro {
class ConfigManager;
class GameMain;
class MemoryStorageHandler;
class PlayerProManager;
class ServerSelection;
} // namespace pondaro

namespace profiletool {

class ScriptedLoginSdk;
using Json = nlohmann::ordered_json;

// Bad input: the step file, an argument, a data file. Exit code 2 with the reason.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readText(const std::string& path, const std::string& what);
Json parseJson(const std::string& text, const std::string& where);
int64_t parseInt(const std::string& s, const std::string& where);
double parseNumber(const std::string& s, const std::string& where);
// "600", "600s", "10m", "2h", "1d" as milliseconds.
int64_t parseDuration(const std::string& s, const std::string& where);

// The value at a dotted path of objects ("friendBubbleHash.1001.score"); null when absent.
Json fieldAt(const Json& v, const std::string& path);

// One line of the step file.
struct Step {
    std::vector<std::string> w; // the words; w[0] names the step
    std::string line;
    std::string where; // "file:line", for messages
    int lineNo = 0;
    // The rest of the line after the first n words (a JSON argument).
    std::string rest(size_t n) const;
    // Exactly n words, the step's name included.
    void argc(size_t n) const;
    [[noreturn]] void fail(const std::string& why) const { throw BadInput(where + ": " + why); }
};

struct Options {
    std::string settings, regions;
    Json reply;
    bool quiet = false;
    // Where the user blob lives: "" in memory (the default), "local" the storage folder's own
    // pondaro-server, or the address of a running one; offline plays on the device alone.
    std::string server;
    bool offline = false;
    std::string dataDir; // the storage folder of a server run; empty: a fresh one, removed at the end
    // The run ends as a kill would (exit code 137, nothing more written) right before the N-th
    // file it writes; 0 never.
    int killAtWrite = 0;
};

class Runner {
public:
    using StepFn = std::function<void(Runner&, const Step&)>;
    using ValueFn = std::function<Json(Runner&, const Step&)>;
    // A value named by a prefix and a field ("stored.cash"): called with the field.
    using FieldFn = std::function<Json(Runner&, const std::string& field, const Step&)>;
    // Extra lines printed after each step (after the wallet and the saved blob).
    using PrintFn = std::function<void(Runner&, std::ostream&)>;

    explicit Runner(Options options);
    ~Runner();

    int run(const std::string& stepsPath);

    // The tables the step families fill.
    void addStep(const std::string& name, StepFn fn);
    void addValue(const std::string& name, ValueFn fn);
    void addField(const std::string& prefix, FieldFn fn);
    void addPrint(PrintFn fn);

    // What the families share.
    const Options& options() const { return options_; }
    // True when the run plays on pondaro-server (or offline) with the desktop SDK stand-in; false
    // for the in-memory blob store with a scripted SDK. Both log in through the login states.
    bool onServer() const { return !options_.server.empty() || options_.offline; }
    void needServer(const Step& s) const;
    void needMemory(const Step& s) const;
    platform::MainLoop& loop();
    pondaro::PlayerProManager& ppm();
    bool built();
    void needProfile(const Step& s);
    void setNote(std::string note) { note_ = std::move(note); }
    const std::string& note() const { return note_; }
    // Moves main-loop time on by ms; on a server run in short slices, each followed by the
    // replies that came in, so that no reply is timed out by virtual time racing ahead.
    void advance(int64_t ms);
    void moveWallClock(int64_t ms);
    int64_t wallOrigin() const { return origin_; }
    // Ends this start of the game as a kill would (nothing saved), and starts it again on the
    // same storage folder and server.
    void restart();

    pondaro::MemoryStorageHandler& memoryStore();
    platform::ScriptedNativeExtension& scriptedSdk();
    // The in-memory run's SDK, which answers the login's connects with the player it is given.
    ScriptedLoginSdk& loginSdk();
    const std::filesystem::path& storageDir() const { return storage_; }
    // The server's copy of the player's user blob (null when there is none or no server).
    Json serverCopy();

private:
    static const std::vector<void (*)(Runner&)>& families();
    void start();
    void stop();
    void startGame();
    void stopGame();
    void write(const std::string& relative, const std::string& content);
    void armKill();
    bool apply(const Step& s);
    bool expect(const Step& s);
    Json value(const std::string& key, const Step& s);
    void print(int n, const std::string& step);

    Options options_;
    std::map<std::string, StepFn> steps_;
    std::map<std::string, ValueFn> values_;
    std::vector<std::pair<std::string, FieldFn>> fields_;
    std::vector<PrintFn> prints_;

    std::filesystem::path dir_;     // the run's own folder: the application files
    std::filesystem::path storage_; // the storage folder
    bool ownStorage_ = true;
    std::shared_ptr<platform::VirtualClock> clock_;
    int64_t origin_ = 0;
    std::shared_ptr<ScriptedLoginSdk> native_;
    std::shared_ptr<pondaro::ConfigManager> config_;
    std::shared_ptr<pondaro::MemoryStorageHandler> store_;
    std::shared_ptr<pondaro::GameMain> main_; // holds the dialogs of a server run
    std::unique_ptr<pondaro::ServerSelection> selection_;
    std::string serverUrl_; // the server chosen at the first start, kept for restarts
    std::string note_;
    int writes_ = 0; // files written so far (every start of the run)
    const Step* current_ = nullptr;
};

// The step families.
void addProfileSteps(Runner& r);
void addServerSteps(Runner& r);
void addStoreSteps(Runner& r);
void addOutreachSteps(Runner& r);

} // namespace profiletool
