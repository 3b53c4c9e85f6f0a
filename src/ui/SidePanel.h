#pragma once
#include <memory>

namespace platform {
class DisplayObject;
}

namespace pondaro::sidepanel {

// The in-level side panels (power-ups, friends' bubbles) slide out from their tab alike.
using Ptr = std::shared_ptr<platform::DisplayObject>;

// After the owner has added the panel: the tab hides and the panel slides to showX.
void open(const Ptr& panel, const Ptr& tab, double showX);
// The panel slides to hideX and leaves its parent at the end.
void close(const Ptr& panel, double hideX);
// At once: the panel leaves, parked at hideX, and the tab shows again.
void remove(const Ptr& panel, const Ptr& tab, double hideX);
void dispose(Ptr& panel, Ptr& tab);

} // namespace pondaro::sidepanel
