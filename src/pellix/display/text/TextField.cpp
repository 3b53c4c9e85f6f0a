/*
 * Wraps a platform text field in a container and passes the menu's text settings on to it. The
 * constructor applies alignment and filters, adds the inner field as a child and listens for a new
 * graphics context, on which the text is redrawn. That listener lasts until dispose or the
 * destructor ends it.
 */
#include "pellix/display/text/TextField.h"

#include "pellix/display/text/TextFilterParser.h"
#include "pellix/event/ContextSignal.h"
#include "platform/display/TextLayout.h"

namespace pellix {

std::shared_ptr<TextField> TextField::create(int width, int height, const std::string& text,
                                             const std::string& fontName, float fontSize, uint32_t color, bool bold,
                                             const std::string& filters, const std::string& hAlign) {
    return std::make_shared<TextField>(width, height, text, fontName, fontSize, color, bold, filters, hAlign);
}

TextField::TextField(int width, int height, const std::string& text, const std::string& fontName, float fontSize,
                     uint32_t color, bool bold, const std::string& filters, const std::string& hAlign)
    : inner_(
          std::make_shared<platform::TextField>(float(width), float(height), text, fontName, fontSize, color, bold)) {
    inner_->setVAlign(platform::VAlign::Top);
    // Other names leave the inner field's own default alignment in place.
    if (hAlign == "left" || hAlign == "center" || hAlign == "right") inner_->setHAlign(hAlign);
    if (!filters.empty() && filters != "0") inner_->setFilters(TextFilterParser::makeFilters(filters));
    addChild(inner_);
    // The callback captures this, so it must not outlive the object; the destructor removes it
    // even when dispose was not called.
    em_.addEventListener(&ContextSignal::source(), ContextSignal::CONTEXT_CREATED, this,
                         [this](platform::Event&) { inner_->redraw(); });
}

TextField::~TextField() { em_.removeAllListener(); }

std::string TextField::hAlign() const { return platform::TextLayout::name(inner_->hAlign()); }

std::string TextField::vAlign() const { return platform::TextLayout::name(inner_->vAlign()); }

void TextField::dispose() {
    if (isDisposed()) return;
    // The listener goes first, so that no redraw is asked of a field already disposed.
    em_.dispose();
    platform::DisplayObjectContainer::dispose();
}

void TextField::registerBitmapFont(std::shared_ptr<platform::BitmapFont> font, const std::string& name) {
    // Registration is static in the platform class, so it is not tied to one text field.
    platform::TextField::registerBitmapFont(std::move(font), name);
}

void TextField::unregisterBitmapFont(const std::string& name) { platform::TextField::unregisterBitmapFont(name); }

} // namespace pellix
