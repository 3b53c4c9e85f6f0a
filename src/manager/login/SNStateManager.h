/*
 * Holds the names of login operations and phases, and the single object that traces them. Set the
 * operation before the phases, because a changed operation discards the record built so far. Code
 * that logs a login error reads the record through stateData(), which brings time, mode and player
 * id up to date first.
 */
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace pondaro {

// The trace of the login under way: the user operation that started it and the phase it (or
// the friend sync) has reached; error logs of the login carry it.
class SNStateManager {
public:
    // Values for setCurrentOperation(); each string equals its constant's name, so a logged record
    // can be searched for in the code.
    static inline const std::string SN_OPERATION_LOGIN_MENU_SOCIAL_BUTTON_TOUCHED =
        "SN_OPERATION_LOGIN_MENU_SOCIAL_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_LOGIN_MENU_SKIP_BUTTON_TOUCHED =
        "SN_OPERATION_LOGIN_MENU_SKIP_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_LOGIN_MENU_AUTO_LOGIN_SOCIAL =
        "SN_OPERATION_LOGIN_MENU_AUTO_LOGIN_SOCIAL";
    static inline const std::string SN_OPERATION_ENERGY_MENU_SOCIAL_BUTTON_TOUCHED =
        "SN_OPERATION_ENERGY_MENU_SOCIAL_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_INTRO_MENU_SOCIAL_BUTTON_TOUCHED =
        "SN_OPERATION_INTRO_MENU_SOCIAL_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_OUTRO_MENU_SOCIAL_BUTTON_TOUCHED =
        "SN_OPERATION_OUTRO_MENU_SOCIAL_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_SETTING_MENU_LOGIN_BUTTON_TOUCHED =
        "SN_OPERATION_SETTING_MENU_LOGIN_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_SETTING_MENU_LOGOUT_BUTTON_TOUCHED =
        "SN_OPERATION_SETTING_MENU_LOGOUT_BUTTON_TOUCHED";
    static inline const std::string SN_OPERATION_TIMEOUT_ERROR_ALERT_RETRY_CONFIRM =
        "SN_OPERATION_TIMEOUT_ERROR_ALERT_RETRY_CONFIRM";
    static inline const std::string SN_OPERATION_CONNECT_FAILED_RETRY_CONFIRM =
        "SN_OPERATION_CONNECT_FAILED_RETRY_CONFIRM";
    static inline const std::string SN_OPERATION_RESPONSE_PARSE_FAILED_RETRY_CONFIRM =
        "SN_OPERATION_RESPONSE_PARSE_FAILED_RETRY_CONFIRM";
    static inline const std::string SN_OPERATION_ANONYMOUS_DATA_DEEP_COPY_LOGIN_SOCIAL =
        "SN_OPERATION_ANONYMOUS_DATA_DEEP_COPY_LOGIN_SOCIAL";

    // Phases come in pairs, a start and a _COMPLETE. StateConnectToSN and StateGetUserInfo set the
    // _COMPLETE one when an answer arrives, before they check its error code, so it does not prove
    // success.
    static inline const std::string SN_PHASE_LOGGING_IN_SOCIAL = "SN_PHASE_LOGGING_IN_SOCIAL";
    static inline const std::string SN_PHASE_LOGGING_IN_SOCIAL_COMPLETE = "SN_PHASE_LOGGING_IN_SOCIAL_COMPLETE";
    static inline const std::string SN_PHASE_CONNECT_TO_SN_ANONYMOUS = "SN_PHASE_CONNECT_TO_SN_ANONYMOUS";
    static inline const std::string SN_PHASE_CONNECT_TO_SN_ANONYMOUS_COMPLETE =
        "SN_PHASE_CONNECT_TO_SN_ANONYMOUS_COMPLETE";
    static inline const std::string SN_PHASE_LOAD_PARAMS = "SN_PHASE_LOAD_PARAMS";
    static inline const std::string SN_PHASE_LOAD_PARAMS_COMPLETE = "SN_PHASE_LOAD_PARAMS_COMPLETE";
    static inline const std::string SN_PHASE_FETCHING_BLOBS = "SN_PHASE_FETCHING_BLOBS";
    static inline const std::string SN_PHASE_FETCHING_BLOBS_COMPLETE = "SN_PHASE_FETCHING_BLOBS_COMPLETE";
    static inline const std::string SN_PHASE_GETTING_USER_SNINFO = "SN_PHASE_GETTING_USER_SNINFO";
    static inline const std::string SN_PHASE_GETTING_USER_SNINFO_COMPLETE = "SN_PHASE_GETTING_USER_SNINFO_COMPLETE";
    static inline const std::string SN_PHASE_GETTING_USER_FRIENDS = "SN_PHASE_GETTING_USER_FRIENDS";
    static inline const std::string SN_PHASE_GETTING_USER_FRIENDS_COMPLETE = "SN_PHASE_GETTING_USER_FRIENDS_COMPLETE";

    // Created on the first call; a reference must not be held across resetForTests(), which
    // destroys the object.
    static SNStateManager& instance();
    static void resetForTests();

    // Does nothing when the operation is unchanged, so the phase entry survives a repeated call.
    void setCurrentOperation(const std::string& operation);
    // Restarts the phase clock when the name changes; the operation in the record stays.
    void setCurrentPhase(const std::string& phase);
    const std::string& currentOperation() const { return operation_; }
    const std::string& currentPhase() const { return phase_; }
    // Stamps the record (phase time, mode, qid) and answers it.
    const nlohmann::ordered_json& stateData();

private:
    // Null until the first operation, phase or stateData() call, hence the is_object() checks in
    // the methods; ordered, so entries print in the order they were added.
    nlohmann::ordered_json record_;
    std::string operation_;
    std::string phase_;
    // Main loop time in milliseconds at which phase_ last changed.
    int64_t phaseStart_ = 0;
};

} // namespace pondaro
