#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"

namespace platform {
class TextField;
}

namespace pondaro {

// The game's one modal message box: a title, a text and none, one or two buttons. A button
// closes it first, then runs its callback (so the callback may open the next dialog).
class ArtDialog : public platform::Sprite {
public:
    static constexpr int BUTTON_NONE = 0;
    static constexpr int BUTTON_ONE = 1;
    static constexpr int BUTTON_TWO = 2;

    ArtDialog();
    static std::shared_ptr<ArtDialog> create();

    void setup(int kind, const std::string& title, const std::string& text, const std::string& firstLabel,
               const std::string& secondLabel, std::function<void()> first, std::function<void()> second);
    // Closes without running a callback.
    void close();
    bool showing() const { return parent() != nullptr; }
    // Button 0 confirms, 1 cancels; nothing when the kind has no such button.
    void press(int button);
    // The device's back key: the second button of a two-button dialog; nothing otherwise.
    void backKey();

    int kind() const { return kind_; }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    const std::string& firstLabel() const { return firstLabel_; }
    const std::string& secondLabel() const { return secondLabel_; }

private:
    void build();

    int kind_ = BUTTON_NONE;
    std::string title_, text_, firstLabel_, secondLabel_;
    std::function<void()> first_, second_;
    std::shared_ptr<platform::TextField> titleField_, textField_, firstField_, secondField_;
    std::shared_ptr<platform::DisplayObject> firstButton_, secondButton_;
};

} // namespace pondaro
