#pragma once
#include <any>
#include <memory>
#include <string>

#include "ui/base/TouchableDisplayObject.h"

namespace pellix {
class VffClip;
class VffResource;
} // namespace pellix

namespace pondaro {

// A screen built from a menu-timeline pack by its menu id: the clip of that name is its first
// child. Made with create<T>(), which constructs and then runs the subclass's init().
class BaseUI : public TouchableDisplayObject {
public:
    BaseUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~BaseUI() override;

    const std::string& resourceId() const { return _resourceId; }
    void setResourceId(const std::string& id) { _resourceId = id; }
    const std::string& uiName() const { return _uiName; }
    virtual void setData(const std::any& data) { _data = data; }
    const std::any& data() const { return _data; }
    // In front of the other children of its parent.
    virtual void toTop();
    // Dialogs are scaled to the device when shown; full-screen menus are not.
    virtual bool isDialog() const { return false; }
    void dispose() override;
    // The text of a text part (a text field, or the text fields inside it).
    static void setPartText(platform::DisplayObject* part, const std::string& text);
    static std::string partText(platform::DisplayObject* part);
    // Shows a frame of a timeline part (frames count from 1).
    static void showPartFrame(platform::DisplayObject* part, int frame);

protected:
    // Told at every toTop once the screen is in front (dialogs raise themselves on the back-key
    // stack here, also when a subclass brings itself to the front without the slide-in).
    virtual void onRaised() {}

    std::shared_ptr<pellix::VffResource> _bgResource;
    std::string _uiName;
    std::string _resourceId;
    std::any _data;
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

} // namespace pondaro
