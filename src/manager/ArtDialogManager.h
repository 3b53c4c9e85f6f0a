#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pondaro {

// The facade over the game's one modal message box: message, alert, confirmation and the
// retry-the-network confirmation. Every call closes the open dialog first (its callbacks are
// dropped); the dialog goes on top of every screen. The ui's box (ArtDialog) shows it, through
// DialogHost: nothing is shown while none is installed.
class ArtDialogManager {
public:
    using Callback = std::function<void()>;

    static void showMessage(const std::string& title, const std::string& text);
    static void showAlert(const std::string& title, const std::string& text, const std::string& buttonLabel,
                          Callback callback = nullptr);
    static void showConfirm(const std::string& title, const std::string& text, const std::string& firstLabel,
                            const std::string& secondLabel, Callback first = nullptr, Callback second = nullptr);
    static void close();
    // Absent texts (not empty ones) become "$Error", "$RetryInternet", "$Retry" and "$Cancel".
    // False, with an error logged, while the network flag is off.
    static bool showRetryInternet(std::optional<std::string> title = std::nullopt,
                                  std::optional<std::string> text = std::nullopt,
                                  std::optional<std::string> firstLabel = std::nullopt,
                                  std::optional<std::string> secondLabel = std::nullopt, Callback first = nullptr,
                                  Callback second = nullptr);
    static bool isShowing();
    // Drops the shared dialog (the game's teardown).
    static void release();
    static void resetForTests();

private:
    static void show(int kind, const std::string& title, const std::string& text, const std::string& first,
                     const std::string& second, Callback a, Callback b);
    // Whether a show made the dialog (asking must not make it).
    static inline bool s_made = false;
};

} // namespace pondaro
