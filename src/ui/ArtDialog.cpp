#include "ui/ArtDialog.h"

#include "app/SplashArt.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"

namespace pondaro {

ArtDialog::ArtDialog() { setName("ArtDialog"); }

std::shared_ptr<ArtDialog> ArtDialog::create() {
    auto d = std::make_shared<ArtDialog>();
    d->build();
    return d;
}

void ArtDialog::build() {
    auto mask = std::make_shared<platform::Quad>(640, 1056, 0x000000);
    mask->setY(-96);
    mask->setAlpha(0.5f);
    addChild(mask);
    auto panel = std::make_shared<platform::Quad>(520, 360, 0x5A3A1E);
    panel->setX(60);
    panel->setY(300);
    addChild(panel);
    auto inner = std::make_shared<platform::Quad>(500, 340, 0xF6E7B8);
    inner->setX(70);
    inner->setY(310);
    addChild(inner);
    titleField_ = std::make_shared<platform::TextField>(480, 50, "", SplashArt::TITLE_FONT, 30, 0x5A3A1E, true);
    titleField_->setX(80);
    titleField_->setY(320);
    addChild(titleField_);
    textField_ = std::make_shared<platform::TextField>(480, 150, "", SplashArt::TEXT_FONT, 22, 0x2A2A2A);
    textField_->setX(80);
    textField_->setY(380);
    addChild(textField_);
    auto makeButton = [this](float x, std::shared_ptr<platform::TextField>& label, int index) {
        auto button = std::make_shared<platform::Sprite>();
        button->setName(index == 0 ? "button_ok" : "button_cancel");
        button->addChild(std::make_shared<platform::Quad>(200, 64, index == 0 ? 0x3F8F3A : 0xB04A2A));
        label = std::make_shared<platform::TextField>(200, 64, "", SplashArt::TEXT_FONT, 24, 0xFFFFFF, true);
        button->addChild(label);
        button->setX(x);
        button->setY(570);
        button->addEventListener(platform::TouchEvent::TOUCH, [this, index, raw = button.get()](platform::Event& e) {
            auto* touch = platform::TouchEvent::from(e);
            if (touch && touch->getTouch(raw, platform::TouchPhase::Ended)) press(index);
        });
        addChild(button);
        return button;
    };
    firstButton_ = makeButton(100, firstField_, 0);
    secondButton_ = makeButton(340, secondField_, 1);
}

void ArtDialog::setup(int kind, const std::string& title, const std::string& text, const std::string& firstLabel,
                      const std::string& secondLabel, std::function<void()> first, std::function<void()> second) {
    kind_ = kind;
    title_ = title;
    text_ = text;
    firstLabel_ = firstLabel;
    secondLabel_ = secondLabel;
    first_ = std::move(first);
    second_ = std::move(second);
    titleField_->setText(title);
    textField_->setText(text);
    firstField_->setText(firstLabel);
    secondField_->setText(secondLabel);
    firstButton_->setVisible(kind >= BUTTON_ONE);
    secondButton_->setVisible(kind == BUTTON_TWO);
    // A single button sits in the middle.
    firstButton_->setX(kind == BUTTON_ONE ? 220 : 100);
}

void ArtDialog::close() {
    first_ = nullptr;
    second_ = nullptr;
    if (parent()) removeFromParent();
}

void ArtDialog::press(int button) {
    if (!showing()) return;
    if (button == 0 && kind_ < BUTTON_ONE) return;
    if (button == 1 && kind_ != BUTTON_TWO) return;
    auto callback = button == 0 ? first_ : second_;
    close();
    if (callback) callback();
}

void ArtDialog::backKey() {
    if (kind_ == BUTTON_TWO) press(1);
}

} // namespace pondaro
