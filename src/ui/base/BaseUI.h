#pragma once
#include <any>
#include <memory>
#include <string>

#include "pellix/event/EventManager.h"
#include "platform/display/Sprite.h"

namespace pellix {
class VffClip;
class VffResource;
} // namespace pellix

namespace pondaro {

// A screen built from a menu-timeline pack by its menu id: the clip of that name is its first
// child. Made with create<T>(), which constructs and then runs the subclass's init().
class BaseUI : public platform::Sprite {
public:
    BaseUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~BaseUI() override;

    template <class T, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto ui = std::make_shared<T>(std::forward<Args>(args)...);
        ui->init();
        return ui;
    }

    const std::string& resourceId() const { return _resourceId; }
    void setResourceId(const std::string& id) { _resourceId = id; }
    const std::string& uiName() const { return _uiName; }
    virtual void setData(const std::any& data) { _data = data; }
    const std::any& data() const { return _data; }
    // In front of the other children of its parent.
    virtual void toTop();
    // Dialogs are scaled to the device when shown; full-screen menus are not.
    virtual bool isDialog() const { return false; }
    const std::shared_ptr<pellix::VffClip>& clip() const { return _bg; }
    void dispose() override;

    // Runs once, from create(), after construction.
    virtual void init();

protected:
    std::shared_ptr<pellix::VffResource> _bgResource;
    std::string _uiName;
    std::string _resourceId;
    std::any _data;
    std::shared_ptr<pellix::VffClip> _bg;
    std::unique_ptr<pellix::EventManager> _em;
    bool disposed_ = false;
};

// A menu whose own class is not built yet: it shows its timeline and takes its data.
class GenericMenu : public BaseUI {
public:
    GenericMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName, bool dialog)
        : BaseUI(std::move(pack), std::move(uiName)), dialog_(dialog) {}
    bool isDialog() const override { return dialog_; }

    // The timeline over the menu's background from the common scene, when it has one; the title
    // menu also shows the monkey logo.
    void init() override;

private:
    bool dialog_;
};

// The loading menu of the common scene with its progress bar ("loading_bar_mc", scaled
// horizontally from 0 to 1, when the timeline has one).
class GameLoading : public BaseUI {
public:
    using BaseUI::BaseUI;
    void updateProgressBar(int percent);
    int progress() const { return progress_; }

private:
    int progress_ = 0;
};

} // namespace pondaro
