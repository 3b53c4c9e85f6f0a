#pragma once
#include <memory>
#include <string>

#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"

namespace pondaro {

// A menu of the one menu table as the level scene holds its menus.
class LevelMenuAdapter : public ILevelMenu {
public:
    explicit LevelMenuAdapter(std::shared_ptr<BaseUI> menu) : menu_(std::move(menu)) {}
    const std::string& uiName() const override { return menu_->uiName(); }
    void setData(const std::any& data) override { menu_->setData(data); }
    void toTop() override { menu_->toTop(); }
    std::shared_ptr<platform::DisplayObject> view() override { return menu_; }
    void dispose() override { menu_->dispose(); }
    const std::shared_ptr<BaseUI>& menu() const { return menu_; }

private:
    std::shared_ptr<BaseUI> menu_;
};

} // namespace pondaro
