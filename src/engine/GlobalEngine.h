#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dorvak {
class Dorvak;
}

namespace pondaro {

class MobileUserData;
class BaseModel;

// The registry of the game-server connection: the client, the current player, the blob types
// the game stores, the network switch, and a small engine clock for the performance controller.
class GlobalEngine {
public:
    static inline std::shared_ptr<dorvak::Dorvak> dorvak;
    static inline std::string qid = "0";
    static inline std::string otherQid;

    static inline double m_currentTime = 0;
    static inline bool m_useCustomDeltaTime = false;
    static inline double m_customDeltaTimeMS = 1000.0 / 60.0;
    static inline bool m_objectsUseCustomDeltaTime = false;

    static std::vector<std::string> blobTypes();
    // Whether the table knows the type ("mobileuser"); the persistence layer makes its models.
    static bool hasBlobType(const std::string& type);
    static void initializeBlob(const std::string& type, BaseModel* model);
    static void initializeMobileUser(BaseModel* model);
    // The model manager's blob of the current player; null until persistence provides it.
    static std::shared_ptr<MobileUserData> loggedInUserBlob();
    static inline std::function<std::shared_ptr<MobileUserData>()> loggedInUserBlobSource;

    // The opposite of the network manager's flag; writing sends an event only on a change.
    static bool disableNetwork();
    static void setDisableNetwork(bool disabled);

    static double currentTime() { return m_currentTime; }
    static bool useCustomDelta() { return m_useCustomDeltaTime; }
    static void setUseCustomDelta(bool state) { m_useCustomDeltaTime = state; }
    static bool objectsUseCustomDelta() { return m_objectsUseCustomDeltaTime; }
    static void setObjectsUseCustomDelta(bool state) { m_objectsUseCustomDeltaTime = state; }
    static void setDeltaTimeInSeconds(double seconds) { m_customDeltaTimeMS = seconds * 1000; }
    static void setDeltaTimeInMilliseconds(double ms) { m_customDeltaTimeMS = ms; }
    static double deltaTimeInSeconds() { return m_customDeltaTimeMS / 1000; }
    static double deltaTimeInMilliSeconds() { return m_customDeltaTimeMS; }
    static void setInitCurrentTime();
    static void updateTimers();

    static void resetForTests();
};

} // namespace pondaro
