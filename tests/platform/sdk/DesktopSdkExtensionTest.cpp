#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Codec.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkAnonymousHandler.h"
#include "platform/sdk/SdkInstallTrackerHandler.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkMiscHandler.h"
#include "platform/sdk/SecretRedactor.h"

using namespace platform;
using Json = nlohmann::ordered_json;

namespace {

class DesktopSdkTest : public ::testing::Test {
protected:
    // Order matters: reset() clears the error hook and the registries, so it runs before this
    // test's own hooks go in. The key variable is unset so that a value from the developer's shell
    // cannot decide which session key is used.
    void SetUp() override {
        reset();
        MainLoop::resetForTests(std::make_shared<VirtualClock>());
        Storage::resetForTests();
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        ErrorHook::setHandler([this](const std::string& s, const std::string& m) { errors.push_back(s + ": " + m); });
        SdkMiscHandler::setDialogPresenter(
            [this](const std::string& t, const std::string& m) { dialogs.push_back(t + "|" + m); });
    }
    // ctx is null in tests that never call open(). Where there is one, it is disposed while the
    // registries it came from are still filled.
    void TearDown() override {
        if (ctx) ctx->dispose();
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        reset();
    }
    static void reset() {
        NativeExtensionRegistry::resetForTests();
        DesktopSdkExtension::resetForTests();
        SecretRedactor::resetForTests();
        ErrorHook::resetForTests();
    }
    // Call this after writeSettings() and registerModule(). A failed ASSERT in here returns from
    // open() only, not from the test that called it.
    void open() {
        DesktopSdkExtension::install();
        ctx = NativeExtensionContext::open(DesktopSdkExtension::EXTENSION_ID);
        ASSERT_TRUE(ctx);
        ctx->setStatusListener([this](const NativeStatus& s) { statuses.push_back(s); });
    }
    void writeSettings(const std::string& text) {
        ASSERT_TRUE(Storage::writeFileAtomic(Storage::storagePath(DesktopSdkExtension::SETTINGS_FILE), text));
    }
    std::vector<std::string> journal() const { return SdkJournal(DesktopSdkExtension::JOURNAL_FILE).readLines(); }
    // Matches a substring, so tests need not spell out a whole journal line. The file is read
    // again on each call, so lines written since the last check are seen.
    bool journalHas(const std::string& text) const {
        for (const auto& l : journal())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    MainLoop& loop() { return MainLoop::instance(); }

    std::shared_ptr<NativeExtensionContext> ctx;
    std::vector<NativeStatus> statuses;
    std::vector<std::string> errors;
    std::vector<std::string> dialogs;
};

// A module of a later kind, plugged in through the factory hook.
class EchoHandler : public SdkModuleHandler {
public:
    explicit EchoHandler(std::string p) : p_(std::move(p)) {}
    std::string prefix() const override { return p_; }
    // Joins the prefix to the op it was given, so the answer equals the full call name only when
    // the router has cut off exactly this prefix: "qmsc_" plus "other" gives "qmsc_other".
    NativeValue call(const std::string& op, const std::vector<NativeValue>&) override { return p_ + op; }

private:
    std::string p_;
};

TEST_F(DesktopSdkTest, CallsAreRoutedByTheLongestMatchingPrefix) {
    DesktopSdkExtension::registerModule([] { return std::make_shared<EchoHandler>("qmsc_"); });
    DesktopSdkExtension::registerModule([] { return std::make_shared<EchoHandler>("qmsc_MscManager_"); });
    open();
    EXPECT_EQ(ctx->call("qmsc_MscManager_initialize"), "qmsc_MscManager_initialize");
    EXPECT_EQ(ctx->call("qmsc_other"), "qmsc_other");
    EXPECT_EQ(ctx->call("misc_initialize"), nullptr);
    // An unknown module answers nothing and is noted once.
    EXPECT_EQ(ctx->call("nosuchmodule_connect", {"connect1"}), nullptr);
    // Null is also what the known misc_initialize answers, so the return value cannot tell an
    // unknown module from a known one; the journal line can.
    EXPECT_TRUE(journalHas("unhandled nosuchmodule_connect"));
}

// The script's first argument, "showDialog1", comes back as the status code, and the level carries
// the JSON answer. Both the dialog and the answer wait for the loop, so a caller can finish its
// own work before its callback fires.
TEST_F(DesktopSdkTest, AnswersNeverArriveInsideTheCall) {
    open();
    ctx->call("misc_showDialog", {"showDialog1", "Exception", "stack trace"});
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(statuses.empty());
    loop().drain(100);
    EXPECT_EQ(dialogs, std::vector<std::string>{"Exception|stack trace"});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].code, "showDialog1");
    auto answer = parseJsonStrict(statuses[0].level);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["errorCode"], 0);
}

TEST_F(DesktopSdkTest, TheJournalKeepsCallsAndAnswersWithSecretsMasked) {
    open();
    ctx->call("installtracker_setUserQID", {"42"});
    // The secret sits in JSON text that is itself a string argument. Journalling the arguments as
    // JSON escapes its quotes once more, so the redactor has to recognise \"hmac\" as well as
    // "hmac".
    ctx->call("economy_initialize", {7, "sku", R"({"hmac":"k3y-value","x":1})"});
    auto lines = journal();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("call installtracker_setUserQID [\"42\"]"), std::string::npos);
    EXPECT_TRUE(journalHas(R"(\"hmac\":\"[redacted]\")"));
    for (const auto& l : lines) EXPECT_EQ(l.find("k3y-value"), std::string::npos) << l;
}

TEST_F(DesktopSdkTest, SettingsComeFromTheStorageDirectory) {
    writeSettings(R"({"journal":false,"answerDelayMs":500,"dialogButton":2})");
    open();
    ctx->call("misc_showDialog", {"showDialog1", "t", "m"});
    loop().drain(100);
    // With answerDelayMs at 500, the answer must still be absent after 499 and arrive with the one
    // millisecond that follows.
    loop().advance(499);
    EXPECT_TRUE(statuses.empty());
    loop().advance(1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ((*parseJsonStrict(statuses[0].level))["button"], 2);
    // With "journal" false the file is not even created, although a call was made.
    EXPECT_FALSE(std::filesystem::exists(Storage::storagePath(DesktopSdkExtension::JOURNAL_FILE)));
}

// The text breaks off inside "true", so it cannot be parsed. Exactly one error names the file, and
// the journal line proves that journalling is on by default.
TEST_F(DesktopSdkTest, DamagedSettingsAreReportedAndTheDefaultsServe) {
    writeSettings("{\"journal\": tru");
    open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sdk/settings.json"), std::string::npos);
    ctx->call("misc_initialize");
    EXPECT_TRUE(journalHas("call misc_initialize []"));
    // The file is left for the player to mend.
    EXPECT_EQ(*Storage::readFile(Storage::storagePath(DesktopSdkExtension::SETTINGS_FILE)), "{\"journal\": tru");
}

// Level 6 is written as E and 3 as D, and a level that is not a number falls back to D instead of
// losing the line. The line break is stored as a backslash and an n, which keeps one entry on one
// line for readLines().
TEST_F(DesktopSdkTest, NativeLogLinesGoToTheNativeLogFile) {
    open();
    ctx->call("misc_nativeLogger", {6, "pondaro.Game", "it broke\nsecond line"});
    ctx->call("misc_nativeLogger", {3, "tag", "detail"});
    ctx->call("misc_nativeLogger", {"not a number", "tag", "odd"});
    auto lines = SdkJournal(SdkMiscHandler::NATIVE_LOG_FILE).readLines();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"E/pondaro.Game: it broke\\nsecond line", "D/tag: detail", "D/tag: odd"}));
    EXPECT_TRUE(statuses.empty());
}

TEST_F(DesktopSdkTest, TheNativeLogFileKeepsNoSecrets) {
    open();
    SecretRedactor::addSecretValue("economy-key-value");
    // Two ways of masking meet here: the session value goes because of its key name, the economy
    // key because its value was registered beforehand. The qid is no secret and stays readable.
    ctx->call("misc_nativeLogger",
              {6, "pondaro.Login", R"(reply {"qid":"7","session":"S-secret"} key economy-key-value)"});
    auto lines = SdkJournal(SdkMiscHandler::NATIVE_LOG_FILE).readLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"(E/pondaro.Login: reply {"qid":"7","session":"[redacted]"} key [redacted])");
}

// The module prefix is cut from the name and the arguments are kept as compact JSON, so the string
// "42" keeps its quotes while the number 1 has none.
TEST_F(DesktopSdkTest, InstallTrackerCallsBecomeJournalLines) {
    open();
    ctx->call("installtracker_initialize");
    ctx->call("installtracker_setServer", {2});
    ctx->call("installtracker_sendFTUECompletedRequest", {"42", 1});
    auto lines = SdkJournal(SdkInstallTrackerHandler::JOURNAL_FILE).readLines();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"initialize []", "setServer [2]", "sendFTUECompletedRequest [\"42\",1]"}));
}

TEST_F(DesktopSdkTest, TheJournalRollsOverPastItsLimit) {
    SdkJournal j("sdk/small.log", 50);
    // Ten entries of 14 characters make at least 140, well past the limit of 50, so a rollover is
    // certain. The size check allows twice the limit, and the newest entry must be in the current
    // file, not in the ".1" copy.
    for (int i = 0; i < 10; ++i) j.append("entry number " + std::to_string(i));
    EXPECT_TRUE(std::filesystem::exists(j.path() + ".1"));
    EXPECT_LE(std::filesystem::file_size(j.path()), 100u);
    EXPECT_EQ(j.readLines().back(), "entry number 9");
}

class AnonymousTest : public DesktopSdkTest {};

TEST_F(AnonymousTest, ThePlayerIdIsMadeOnceAndKept) {
    SdkAnonymousAccount a;
    auto qid = a.qid();
    ASSERT_TRUE(qid);
    EXPECT_TRUE(SdkAnonymousAccount::validQid(*qid));
    EXPECT_EQ(qid->size(), 15u);
    // A fresh object has made no id yet, so an equal id shows that it was taken from what the
    // first one kept.
    SdkAnonymousAccount b; // a later run
    EXPECT_EQ(b.qid(), qid);
}

// A disk that takes nothing: the guest plays this run on an id of its own (said once), instead of
// a login that fails as if the network were down; the next run with space makes and keeps one.
TEST_F(AnonymousTest, AnIdThatCannotBeKeptLastsTheRun) {
    // Returning true makes that step fail, so each write is refused until the hook is cleared
    // below.
    Storage::setWriteFaultForTests([](const std::string& step, const std::string&) { return step == "write"; });
    SdkAnonymousAccount a;
    std::string error;
    auto qid = a.qid(&error);
    ASSERT_TRUE(qid) << error;
    EXPECT_TRUE(SdkAnonymousAccount::validQid(*qid));
    EXPECT_EQ(a.qid(), qid) << "the same id all the run";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not keep the anonymous player id in sdk/anonymous.json"), std::string::npos);
    EXPECT_FALSE(Storage::exists(Storage::storagePath(SdkAnonymousAccount::ID_FILE)));
    Storage::setWriteFaultForTests(nullptr);
    SdkAnonymousAccount later;
    auto kept = later.qid();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(Storage::exists(Storage::storagePath(SdkAnonymousAccount::ID_FILE)));
}

TEST_F(AnonymousTest, TheSessionIsSignedWithTheSharedKey) {
    ::setenv(SdkAnonymousAccount::KEY_ENV.c_str(), "env-shared-key", 1);
    SdkAnonymousAccount a;
    auto session = a.sessionText();
    ASSERT_TRUE(session);
    auto s = parseJsonStrict(*session);
    ASSERT_TRUE(s);
    // The signature covers "24:" followed by the qid. Comparing the whole text also pins the field
    // order and the lack of spaces. An HMAC-SHA256 is 32 bytes, hence 64 hex digits.
    EXPECT_EQ(*session, "{\"snid\":\"24\",\"qid\":\"" + *a.qid() + "\",\"sig\":\"" +
                            hmacSha256Hex("env-shared-key", "24:" + *a.qid()) + "\"}");
    EXPECT_EQ((*s)["sig"].get<std::string>().size(), 64u);
    // The key from the environment leaves no file behind.
    EXPECT_FALSE(Storage::exists(Storage::storagePath(SdkAnonymousAccount::KEY_FILE)));
}

TEST_F(AnonymousTest, WithoutTheSettingAKeyFileIsMadeOnceOwnerOnly) {
    auto key = SdkAnonymousAccount::sessionKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 64u);
    const std::string file = Storage::storagePath(SdkAnonymousAccount::KEY_FILE);
    auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // A second call must read the stored key back; a new one would no longer match the signatures
    // made with the first.
    EXPECT_EQ(SdkAnonymousAccount::sessionKey(), key);
    EXPECT_EQ(SdkAnonymousAccount::sign(*key, "24", "123"), hmacSha256Hex(*key, "24:123"));
}

TEST_F(AnonymousTest, ConnectAnswersWithThePlayerAndTheKeyIsNeverJournalled) {
    open();
    ctx->call("anonymous_initialize");
    // Here the callback name is the second argument, after the app id, whereas misc_showDialog
    // takes it first.
    ctx->call("anonymous_connect", {"app-id", "connect1"});
    EXPECT_TRUE(statuses.empty());
    loop().drain(100);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].code, "connect1");
    auto answer = parseJsonStrict(statuses[0].level);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["errorCode"], 0);
    std::string qid = (*answer)["data"]["qid"];
    EXPECT_TRUE(SdkAnonymousAccount::validQid(qid));
    auto key = *SdkAnonymousAccount::sessionKey();
    // Signing is deterministic, so the expected session can be rebuilt from the stored key and the
    // returned qid.
    EXPECT_EQ((*answer)["data"]["session"], SdkAnonymousAccount::sessionTextFor(key, "24", qid));
    for (const auto& l : journal()) {
        EXPECT_EQ(l.find(key), std::string::npos) << l;
        EXPECT_EQ(l.find(SdkAnonymousAccount::sign(key, "24", qid)), std::string::npos) << l;
    }
}

TEST_F(AnonymousTest, ADamagedIdFileIsKeptAsideAndReported) {
    const std::string file = Storage::storagePath(SdkAnonymousAccount::ID_FILE);
    // This is well-formed JSON with an unacceptable qid, so the content is checked and not just
    // the syntax. A new id replaces it, and the old bytes survive in the ".bad" file.
    ASSERT_TRUE(Storage::writeFileAtomic(file, "{\"qid\":\"../../etc\"}"));
    SdkAnonymousAccount a;
    auto qid = a.qid();
    ASSERT_TRUE(qid);
    EXPECT_TRUE(SdkAnonymousAccount::validQid(*qid));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sdk/anonymous.json"), std::string::npos);
    EXPECT_EQ(*Storage::readFile(file + ".bad"), "{\"qid\":\"../../etc\"}");
}

struct RedactCase {
    const char* in;
    const char* out;
};

TEST(SecretRedactorTest, MasksTheValuesOfSecretKeysInEveryTextForm) {
    // Key names match whole and in either case: HMAC is masked, while mytoken and sessions are
    // not. A masked string keeps its quotes, but an object or number is replaced bare, so the
    // result may no longer parse as JSON. An escaped quote, as in a\"b, does not end the value.
    const std::vector<RedactCase> cases = {
        {R"({"snid":"24","qid":"5","sig":"abc"})", R"({"snid":"24","qid":"5","sig":"[redacted]"})"},
        {R"({"session" : "a\"b", "x":1})", R"({"session" : "[redacted]", "x":1})"},
        {R"({"receipt":{"a":[1,2]},"n":3})", R"({"receipt":[redacted],"n":3})"},
        {R"({"token":12345,"ok":true})", R"({"token":[redacted],"ok":true})"},
        {R"(text "{\"dvAuthToken\":\"xyz\"}" end)", R"(text "{\"dvAuthToken\":\"[redacted]\"}" end)"},
        {"a=1&auth_token=zz&b=2", "a=1&auth_token=[redacted]&b=2"},
        {"HMAC: deadbeef next", "HMAC: [redacted] next"},
        {"receiptData=Q1&receipt=Q2", "receiptData=[redacted]&receipt=[redacted]"},
        {"signature=keep sessions=keep mytoken=keep", "signature=keep sessions=keep mytoken=keep"},
        {"the session ended", "the session ended"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecretRedactor::redactText(c.in), c.out) << c.in;
}

TEST(SecretRedactorTest, MasksRegisteredValuesAndRecords) {
    SecretRedactor::addSecretValue("0123456789abcdef");
    SecretRedactor::addSecretValue("abc"); // too short to register
    EXPECT_EQ(SecretRedactor::redactText("key 0123456789abcdef here abc"), "key [redacted] here abc");
    nlohmann::json j =
        nlohmann::json::parse(R"({"Token":"t","inner":{"hmac":"h","text":"sig=s"},"list":["0123456789abcdef"]})");
    // Works in place and reaches nested values: "Token" and "hmac" go by key, "sig=s" by the text
    // rules inside an ordinary string, and the list item by its registered value.
    SecretRedactor::redactJson(j);
    EXPECT_EQ(
        j,
        nlohmann::json::parse(
            R"({"Token":"[redacted]","inner":{"hmac":"[redacted]","text":"sig=[redacted]"},"list":["[redacted]"]})"));
    // These tests run without the fixture, so the registered values must be cleared by hand or
    // they would carry over into later tests.
    SecretRedactor::resetForTests();
}

} // namespace
