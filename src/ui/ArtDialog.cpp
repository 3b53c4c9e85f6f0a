/*
 * Shows one shared message box with no, one or two buttons, drawn with the menu pack's art or,
 * until that pack is available, with plain rectangles. Managers reach it through the host
 * installed here: show() closes the earlier box, update() picks the art, sets the texts and places
 * the buttons, and the navigator puts it on top. A tap on either kind of art ends in press(),
 * which closes the box and then runs the chosen callback. The instance outlives each showing, so
 * texts, callbacks and button places are set anew or remembered between shows.
 */
#include "ui/ArtDialog.h"

#include "kit/ApplicationEvents.h"
#include "kit/DialogHost.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/NativeApplicationMannager.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "platform/ResetList.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/SplashArt.h"

namespace pondaro {

namespace {
std::shared_ptr<pellix::VffResource> sharedMenus() {
    auto& res = GlobalValue::resManager;
    return res ? res->getReferenceAs<pellix::VffResource>(ArtDialog::RESOURCE_ID, false) : nullptr;
}

// The fallbacks 640 and 960 stand in while there is no Pellix root; the plain panel, 540 wide at x
// 50, is centred on that width.
float productionWidth() {
    auto* root = pellix::Pellix::current();
    return root ? float(root->productionWidth) : 640.f;
}
float productionHeight() {
    auto* root = pellix::Pellix::current();
    return root ? float(root->productionHeight()) : 960.f;
}

[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "ArtDialog", [] { ArtDialog::releaseInstance(); });

// The host passes its button count on to the dialog unconverted, so both sets of constants must
// agree.
static_assert(ArtDialog::BUTTON_NONE == DialogHost::BUTTON_NONE && ArtDialog::BUTTON_ONE == DialogHost::BUTTON_ONE &&
              ArtDialog::BUTTON_TWO == DialogHost::BUTTON_TWO);

// The box the managers ask for through ArtDialogManager.
class ArtDialogHost final : public DialogHost {
public:
    void show(int buttons, const std::string& title, const std::string& text, const std::string& first,
              const std::string& second, Callback a, Callback b) override {
        auto d = ArtDialog::getInstance();
        // The box shown before goes without running its callbacks.
        d->close();
        d->update(buttons, title, text, first, second, std::move(a), std::move(b));
        if (auto* root = Navigator::current()) root->showOnTop(d);
    }
    void close() override { ArtDialog::getInstance()->close(); }
    bool showing() const override { return ArtDialog::getInstance()->showing(); }
    void release() override { ArtDialog::releaseInstance(); }
};

// Must stay above s_hostInstalled: objects in one source file are initialised from top to bottom,
// and installing hands out this object's address.
ArtDialogHost s_host;
// Installed with the dialog's code, so that whatever links the dialog shows it.
[[maybe_unused]] const bool s_hostInstalled = (ArtDialog::installHost(), true);
} // namespace

void ArtDialog::installHost() { DialogHost::install(&s_host); }

ArtDialog::ArtDialog(Key, std::shared_ptr<pellix::VffResource> pack) : DialogUI(std::move(pack), UI_NAME) {
    setName("ArtDialog");
}

ArtDialog::~ArtDialog() = default;

std::shared_ptr<ArtDialog> ArtDialog::getInstance() {
    // The pack may still be null here when the box is needed early; adoptMenus() looks for it
    // again on each update.
    if (!s_instance) s_instance = BaseDisplayObject::create<ArtDialog>(Key{}, sharedMenus());
    return s_instance;
}

void ArtDialog::releaseInstance() {
    if (!s_instance) return;
    // Taken out of s_instance first, so a getInstance() call during the teardown makes a new
    // dialog instead of returning the one being disposed. The local pointer keeps the old one
    // alive until the end.
    auto d = std::move(s_instance);
    d->close();
    d->dispose();
}

void ArtDialog::init() {
    _comps = {"txt_title", "txt_content", "button_ok", "button_cancel", "img_bg"};
    DialogUI::init();
}

// Switches from the plain art to the pack's art as soon as the pack can supply it. The switch goes
// one way: once _bg is set, this returns at once.
void ArtDialog::adoptMenus() {
    if (_bg) return;
    auto pack = sharedMenus();
    auto clip = pack ? pack->getInstance(UI_NAME) : nullptr;
    if (!clip) return;
    _bgResource = pack;
    _resourceId = RESOURCE_ID;
    _bg = clip;
    // The remembered places belong to the plain buttons and have to be taken again from the new
    // ones.
    buttonPlaces_ = false;
    if (plainArt_) {
        plainArt_->removeFromParent();
        plainArt_->dispose();
        plainArt_.reset();
    }
}

void ArtDialog::makeMask() {
    if (mask_) return;
    auto& res = GlobalValue::resManager;
    auto images = res ? res->getReferenceAs<pellix::ImageResource>("basicImageResource", false) : nullptr;
    if (images) mask_ = images->getResource("BlackMask.png");
    // Without the image a single black point stretched to the same size does the job.
    if (!mask_) mask_ = std::make_shared<platform::Quad>(1, 1, 0x000000);
    const float pw = productionWidth(), ph = productionHeight();
    mask_->setWidth(pw);
    // The mask is a tenth taller than the screen and starts a tenth above it: for a height of 960
    // it is 1056 high at y -96, so its lower edge still meets 960.
    mask_->setHeight(ph * 1.1f);
    mask_->setY(-ph / 10);
    mask_->setAlpha(0.5f);
}

void ArtDialog::buildPlainArt() {
    if (plainArt_) return;
    plainArt_ = std::make_shared<platform::Sprite>();
    auto panel = std::make_shared<platform::Quad>(540, 400, 0x5A3A1E);
    panel->setX(50);
    panel->setY(290);
    plainArt_->addChild(panel);
    // Ten units smaller on each side than the panel behind it, which leaves that much of the
    // darker panel visible as a frame.
    auto inner = std::make_shared<platform::Quad>(520, 380, 0xF6E7B8);
    inner->setX(60);
    inner->setY(300);
    plainArt_->addChild(inner);
    plainTitle_ = std::make_shared<platform::TextField>(480, 56, "", SplashArt::TITLE_FONT, 32, 0xD2392A, true);
    plainTitle_->setX(80);
    plainTitle_->setY(312);
    plainArt_->addChild(plainTitle_);
    plainText_ = std::make_shared<platform::TextField>(480, 180, "", SplashArt::TEXT_FONT, 20, 0x2A2A2A);
    plainText_->setX(80);
    plainText_->setY(372);
    plainText_->setVAlign("top");
    plainArt_->addChild(plainText_);
    // Makes one button, stores its text field in the member passed as label so that
    // layoutButtons() can set the text later, and ties the end of a touch to press() with the
    // button's index.
    auto makeButton = [this](int index, std::shared_ptr<platform::TextField>& label) {
        auto button = std::make_shared<platform::Sprite>();
        button->setName(index == 0 ? "button_ok" : "button_cancel");
        button->addChild(std::make_shared<platform::Quad>(220, 86, index == 0 ? 0x3F8F3A : 0xB04A2A));
        label = std::make_shared<platform::TextField>(220, 86, "", SplashArt::TEXT_FONT, 26, 0xFFFFFF, true);
        button->addChild(label);
        button->setY(570);
        _em->addEventListener(button.get(), platform::TouchEvent::TOUCH, button.get(),
                              [this, index, raw = button.get()](platform::Event& e) {
                                  auto* touch = platform::TouchEvent::from(e);
                                  if (touch && touch->getTouch(raw, platform::TouchPhase::Ended)) press(index);
                              });
        plainArt_->addChild(button);
        return button;
    };
    plainOkButton_ = makeButton(0, plainOk_);
    plainCancelButton_ = makeButton(1, plainCancel_);
}

// The plain members may outlast the switch to the pack's art, so _bg decides which button counts.
// The result is null when the art has no such button or the plain art is not built yet.
platform::DisplayObject* ArtDialog::okButton() const {
    if (_bg) return component("button_ok").get();
    return plainOkButton_.get();
}

platform::DisplayObject* ArtDialog::cancelButton() const {
    if (_bg) return component("button_cancel").get();
    return plainCancelButton_.get();
}

void ArtDialog::update(int buttons, const std::string& title, const std::string& content, const std::string& okText,
                       const std::string& cancelText, std::function<void()> ok, std::function<void()> cancel) {
    // Runs before anything else because _bg decides below which art is filled in. The kind and the
    // labels must likewise be stored before layoutButtons() reads them.
    adoptMenus();
    makeMask();
    addChild(mask_);
    kind_ = buttons;
    title_ = title;
    text_ = content;
    firstLabel_ = okText;
    secondLabel_ = cancelText;
    ok_ = std::move(ok);
    cancel_ = std::move(cancel);
    if (_bg) {
        // Bound again on every show; the art comes in front of the mask.
        init();
        if (auto* body = dynamic_cast<pellix::TextField*>(component("txt_content").get())) {
            body->setVAlign("top");
            body->setFontSize(20);
        }
        setPartText(component("txt_content").get(), content);
        setPartText(component("txt_title").get(), title);
    } else {
        buildPlainArt();
        addChild(plainArt_);
        plainText_->setText(content);
        plainTitle_->setText(title);
    }
    layoutButtons();
    showing_ = true;
}

void ArtDialog::setup(int kind, const std::string& title, const std::string& text, const std::string& firstLabel,
                      const std::string& secondLabel, std::function<void()> first, std::function<void()> second) {
    update(kind, title, text, firstLabel, secondLabel, std::move(first), std::move(second));
}

void ArtDialog::layoutButtons() {
    auto* ok = okButton();
    auto* cancel = cancelButton();
    // The places are taken once, before any button is moved. Reading them on each show would take
    // a button centred by an earlier one-button box for its normal place.
    if (ok && cancel && !buttonPlaces_) {
        okX_ = ok->x();
        cancelX_ = cancel->x();
        buttonPlaces_ = true;
    }
    auto label = [this](platform::DisplayObject* button, const std::string& holder, const std::string& name,
                        const std::shared_ptr<platform::TextField>& plain, const std::string& text) {
        if (!_bg) {
            if (plain) plain->setText(text);
            return;
        }
        auto* clip = dynamic_cast<pellix::VffClip*>(button);
        auto inner = clip ? clip->getPropertyAs<pellix::VffClip>(holder) : nullptr;
        auto field = inner ? inner->getProperty(name) : nullptr;
        // When the nested field is missing, the text goes to the button itself.
        setPartText(field ? field.get() : button, text);
    };
    hasCancel_ = kind_ == BUTTON_TWO;
    // Relies on the constants rising from none to one to two.
    if (ok) ok->setVisible(kind_ >= BUTTON_ONE);
    if (cancel) cancel->setVisible(kind_ == BUTTON_TWO);
    if (kind_ >= BUTTON_ONE && ok) label(ok, "btn_ok", "button_txt_ok", plainOk_, firstLabel_);
    if (kind_ == BUTTON_TWO && cancel) label(cancel, "btn_cancel", "button_txt_cancel", plainCancel_, secondLabel_);
    // Centring needs the places of both buttons, even when only one is visible.
    if (!ok || !buttonPlaces_) return;
    if (kind_ == BUTTON_ONE) {
        // Midway between the two places: the pair's centre.
        const float right = cancelX_ + (cancel ? cancel->width() : ok->width());
        // With ok at 100 and cancel at 340, both 200 wide, the pair ends at 540 and its centre is
        // 320, so ok moves to x 220.
        ok->setX((okX_ + right) / 2 - ok->width() / 2);
    } else {
        // Undoes the centring left by an earlier one-button box.
        ok->setX(okX_);
        if (cancel) cancel->setX(cancelX_);
    }
}

// Takes the box down without running a callback. Clearing both callbacks also frees what they
// captured, since the dialog itself lives on; the mask is kept for the next show.
void ArtDialog::close() {
    if (!showing_) return;
    showing_ = false;
    ok_ = nullptr;
    cancel_ = nullptr;
    if (mask_) mask_->removeFromParent();
    removeFromParent();
}

void ArtDialog::press(int button) {
    if (!showing_) return;
    // A button the current kind does not offer is ignored, whichever way the press came in.
    if (button == 0 && kind_ < BUTTON_ONE) return;
    if (button == 1 && kind_ != BUTTON_TWO) return;
    // Copied before close(), which clears both members. It runs after close() so that a callback
    // can show the next box without having it closed again right away.
    auto callback = button == 0 ? ok_ : cancel_;
    close();
    if (callback) callback();
}

// Back counts as cancel, so a box without a cancel button stays up.
void ArtDialog::backKey() {
    if (showing_ && kind_ == BUTTON_TWO) press(1);
}

void ArtDialog::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    // A missing component is null too and would otherwise match an empty target.
    if (!target) return;
    // Handles the pack's buttons; the plain ones call press() from their own listeners.
    if (target == component("button_ok").get())
        press(0);
    else if (target == component("button_cancel").get())
        press(1);
}

void ArtDialog::addHander() {
    // The dialogs below lose the back key while the box is up.
    DialogUI::suspendBackKeyStack(true);
    auto& app = GlobalValue::nativeApplicationMannager;
    if (!app) return;
    app->isArtDialog = hasCancel_;
    // The back key is listened to only for a box with a cancel button, and the token check
    // prevents a second listener when this runs again.
    if (hasCancel_ && !artBackKeyToken_)
        artBackKeyToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(app),
                                                 BackKeyEvent::ART_DIALOG_BACK_KEY,
                                                 [this](platform::Event&) { dialogUIOnBackKeyHander(); });
}

void ArtDialog::removeHander() {
    if (artBackKeyToken_) _em->removeEventListener(artBackKeyToken_);
    // Emptied so that the next addHander() can register again.
    artBackKeyToken_ = {};
    if (auto& app = GlobalValue::nativeApplicationMannager) app->isArtDialog = false;
    // Also reached without an application object, so the dialogs below get the back key again in
    // any case.
    DialogUI::suspendBackKeyStack(false);
}

void ArtDialog::dispose() {
    if (disposed_) return;
    // Callbacks and showing_ go first, so a press that still arrives during the teardown finds the
    // box closed and runs nothing.
    ok_ = nullptr;
    cancel_ = nullptr;
    showing_ = false;
    if (mask_) mask_->removeFromParent();
    mask_.reset();
    plainArt_.reset();
    DialogUI::dispose();
}

} // namespace pondaro
