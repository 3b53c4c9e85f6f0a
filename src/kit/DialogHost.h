#pragma once
#include <functional>
#include <string>

namespace pondaro {

// The modal message box as the meta game and persistence see it: ArtDialogManager asks, the ui's
// dialog installs itself here and shows. Without one installed nothing is shown.
class DialogHost {
public:
    using Callback = std::function<void()>;
    static constexpr int BUTTON_NONE = 0;
    static constexpr int BUTTON_ONE = 1;
    static constexpr int BUTTON_TWO = 2;

    static DialogHost* installed() { return s_installed; }
    static void install(DialogHost* host) { s_installed = host; }

    // Closes the box shown before (its callbacks dropped), then shows this one on top.
    virtual void show(int buttons, const std::string& title, const std::string& text, const std::string& first,
                      const std::string& second, Callback a, Callback b) = 0;
    virtual void close() = 0;
    virtual bool showing() const = 0;
    // Drops the box (the game's teardown).
    virtual void release() = 0;

protected:
    DialogHost() = default;
    DialogHost(const DialogHost&) = default;
    DialogHost& operator=(const DialogHost&) = default;
    virtual ~DialogHost() = default;

private:
    static inline DialogHost* s_installed = nullptr;
};

} // namespace pondaro
