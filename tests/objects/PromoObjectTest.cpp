// A promotion on its own: its gate, its saved times and its statistics come through its links.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/PromoObject.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

using namespace pondaro;
using Json = nlohmann::json;

namespace {

class PromoObjectTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetList::resetForTests(platform::Layer::pondaro); }
    void TearDown() override { platform::ResetList::resetForTests(platform::Layer::pondaro); }
};

// Stands in for the stored times, which are kept as text. The start value "1" is the mark for
// never seen or accepted.
struct SavedTimes : PromoLinks::Record {
    std::string seen = "1", accepted = "1";
    std::string lastSeenTime() const override { return seen; }
    void setLastSeenTime(const std::string& v) override { seen = v; }
    std::string lastAcceptedTime() const override { return accepted; }
    void setLastAcceptedTime(const std::string& v) override { accepted = v; }
};

// Answers the promotion's questions from plain fields and logs what it was asked. An experiment
// missing from the map has variant 0, which means it is off. The record is null until a test sets
// one, and the same record is returned for whatever key is asked.
struct FakeLinks : PromoLinks {
    std::map<std::string, int> variants;
    std::shared_ptr<SavedTimes> saved;
    std::vector<std::string> asked;
    // Mutable because count() is const in the interface but has to log its call.
    mutable std::vector<std::string> counted;
    int variant(const std::string& e) const override {
        auto it = variants.find(e);
        return it == variants.end() ? 0 : it->second;
    }
    std::shared_ptr<Record> record(const std::string& key) override {
        asked.push_back(key);
        return saved;
    }
    void count(const std::string& c, const std::string& k, const std::string& p) const override {
        counted.push_back(c + "/" + k + "/" + p);
    }
};

// The key is mixed case on purpose: the record is asked for as "Bundle", while the experiment and
// the statistics use "bundle".
const Json bundle{{"promoKey", "Bundle"}, {"showFrequencyMinutes", 60}};

// Two conditions must hold: the experiment is on, and the last showing is older than the 60
// minutes of the bundle. So 30 minutes ago is too recent and 61 is enough. The preview experiment
// passes both, showing even after 30 minutes.
TEST_F(PromoObjectTest, TheGateAndTheSeenWindowComeFromTheLinks) {
    struct Case {
        const char* name;
        std::map<std::string, int> variants;
        double seenMinutesAgo; // < 0: never seen
        bool show;
    };
    const Case cases[] = {
        {"no experiment on", {}, -1, false},
        {"its experiment on, never seen", {{"pondaro_mobile_promotion_bundle", 2}}, -1, true},
        {"on, seen 30 minutes ago", {{"pondaro_mobile_promotion_bundle", 1}}, 30, false},
        {"on, seen 61 minutes ago", {{"pondaro_mobile_promotion_bundle", 1}}, 61, true},
        {"the preview shows once whatever the gate", {{PromoObject::PREVIEW_EXPERIMENT, 1}}, 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto links = std::make_shared<FakeLinks>();
        links->variants = c.variants;
        links->saved = std::make_shared<SavedTimes>();
        // The clock counts in seconds, hence the factor 60; a negative value leaves the record at
        // its never-seen mark.
        if (c.seenMinutesAgo >= 0)
            links->saved->seen = platform::script::numberToString(PromoObject::now() - c.seenMinutesAgo * 60);
        PromoObject promo(bundle, links);
        EXPECT_EQ(links->asked, std::vector<std::string>{"Bundle"});
        EXPECT_EQ(promo.canShow(), c.show);
    }
}

TEST_F(PromoObjectTest, TimesAreWrittenToTheRecordAndStatisticsCountedUnderTheLowerCaseKey) {
    auto links = std::make_shared<FakeLinks>();
    links->saved = std::make_shared<SavedTimes>();
    PromoObject promo(bundle, links);
    promo.setLastSeenAsNow();
    promo.setLastAcceptedAsNow();
    EXPECT_EQ(links->saved->seen, platform::script::numberToString(PromoObject::now()));
    EXPECT_EQ(links->saved->accepted, platform::script::numberToString(PromoObject::now()));
    promo.sendStat(PromoObject::STAT_PROMO_SHOW);
    promo.sendStat("SOMETHING_ELSE");
    // Just one entry is expected: a statistic name the promotion does not know is dropped.
    EXPECT_EQ(links->counted, std::vector<std::string>{"dialog/bundle_promotion/dialog_show"});
}

TEST_F(PromoObjectTest, WithoutLinksOrARecordNothingShowsAndNothingIsKept) {
    for (bool withLinks : {false, true}) {
        SCOPED_TRACE(withLinks ? "links without a record" : "no links");
        // The fake links have no saved record set, so the second pass covers links that return
        // null for it.
        auto links = withLinks ? std::make_shared<FakeLinks>() : nullptr;
        PromoObject promo(bundle, links);
        EXPECT_EQ(promo.lastSeenTime(), 1);
        EXPECT_FALSE(promo.canShow());
        promo.setLastSeenAsNow();
        promo.sendStat(PromoObject::STAT_PROMO_SHOW);
        // With no record to write to, the promotion object still remembers the time itself, so the
        // value reads back while the object lives.
        EXPECT_EQ(promo.lastSeenTime(), PromoObject::now());
    }
}

} // namespace
