/*
 * Checks how the service registry files an instance under an interface type and returns it through
 * that same type. The registry is shared by the whole process, and each test expects to start with
 * an empty one. The small local types provide one class that fits the interface and one that
 * doesn't.
 */
#include "qdk/QdkTestSupport.h"
#include "services/caching/CacheService.h"

using qdk::ServiceLocator;

namespace {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string hello() const = 0;
};
struct Greeter : IGreeter {
    std::string hello() const override { return "hi"; }
};
// Unrelated to IGreeter, yet passing it to setService() compiles. The mismatch has to be caught at
// run time and shows as a false result.
struct NotAGreeter {
    virtual ~NotAGreeter() = default;
};

class ServiceLocatorTest : public qdktest::QdkTest {};

TEST_F(ServiceLocatorTest, RegistersByInterfaceAndReplaces) {
    auto& locator = ServiceLocator::getInstance();
    EXPECT_EQ(locator.getService<IGreeter>(), nullptr);
    auto first = std::make_shared<Greeter>();
    EXPECT_TRUE(locator.setService<IGreeter>(first));
    EXPECT_EQ(locator.getService<IGreeter>(), first);
    auto second = std::make_shared<Greeter>();
    // Registering again under the same interface replaces the earlier instance without an error.
    locator.setService<IGreeter>(second);
    EXPECT_EQ(locator.getService<IGreeter>(), second);
    EXPECT_EQ(locator.getService<qdk::ICacheService>(), nullptr);
}

TEST_F(ServiceLocatorTest, AnInstanceOfAnotherClassIsRefusedWithADebugLine) {
    auto capture = std::make_shared<qdktest::CaptureTarget>();
    qdk::Logger::addTarget(capture);
    auto& locator = ServiceLocator::getInstance();
    auto kept = std::make_shared<Greeter>();
    locator.setService<IGreeter>(kept);
    EXPECT_FALSE(locator.setService<IGreeter>(std::make_shared<NotAGreeter>()));
    // The refused call leaves the earlier registration untouched, so callers keep a working
    // service.
    EXPECT_EQ(locator.getService<IGreeter>(), kept);
    ASSERT_EQ(capture->events.size(), 1u);
    EXPECT_EQ(capture->events[0].level, qdk::LogEventLevel::DEBUG);
    EXPECT_EQ(capture->events[0].message, "Attempting to add an instance of a class that is not the interface");
    EXPECT_EQ(capture->events[0].category, "qdk.ServiceLocator");
}

TEST_F(ServiceLocatorTest, TheServiceListNamesInterfaceAndInstance) {
    auto& locator = ServiceLocator::getInstance();
    locator.setService<qdk::ICacheService>(std::make_shared<qdk::CacheService>());
    // Each entry is the interface's name, a colon and the instance's class name, with dots in
    // place of the C++ scope marks.
    EXPECT_EQ(locator.getServiceList(), std::vector<std::string>{"qdk.ICacheService:qdk.CacheService"});
}

TEST_F(ServiceLocatorTest, SetInstanceOnlyInstallsTheFirstRegistry) {
    auto mine = std::make_shared<ServiceLocator>();
    EXPECT_TRUE(ServiceLocator::setInstance(mine));
    EXPECT_EQ(&ServiceLocator::getInstance(), mine.get());
    // A later registry is turned down with false, and references already obtained from
    // getInstance() stay correct.
    EXPECT_FALSE(ServiceLocator::setInstance(std::make_shared<ServiceLocator>()));
    EXPECT_EQ(&ServiceLocator::getInstance(), mine.get());
}

} // namespace
