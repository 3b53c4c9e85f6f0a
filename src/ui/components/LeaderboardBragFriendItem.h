#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/base/Component.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

// One beaten friend of the rank-and-brag dialog: picture in a 68 x 68 box and the first name.
class LeaderboardBragFriendItem : public Component {
public:
    static constexpr double PICTURE_SIZE = 68;
    // Longer names show their first 5 characters and "..".
    static constexpr size_t NAME_LIMIT = 7;
    static constexpr size_t NAME_KEEP = 5;

    using Component::Component;
    void init() override;
    void dispose() override;
    // A leaderboard record {"qid", "value"}.
    void updateInfo(const nlohmann::ordered_json& record);
    const std::string& qid() const { return qid_; }
    const std::shared_ptr<pellix::ImageLoader>& loader() const { return loader_; }
    static std::string shortName(const std::string& firstName);

private:
    void onPicture();
    void writeName();

    std::string qid_;
    std::string name_;
    std::shared_ptr<pellix::ImageLoader> loader_;
    platform::ListenerToken loadToken_;
};

} // namespace pondaro
