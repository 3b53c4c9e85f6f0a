#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pondaro {

// One experiment of the login reply: its name and the player's variant (0: not in it).
class Experiment {
public:
    static inline const std::string EXPERIMENT_PONDARO_MOBILE_ENERGY_PER_PLAY_ANDROID =
        "pondaro_mobile_energy_per_play_android";
    static inline const std::string EXPERIMENT_PONDARO_MOBILE_ENERGY_TIMER_VALUE_ANDROID =
        "pondaro_mobile_energy_timer_value_android";
    static inline const std::string EXPERIMENT_PONDARO_MOBILE_WS_PREVIEW = "pondaro_mobile_ws_preview";
    static inline const std::string PD_SLOT_MACHINE_EXPERIMENT = "pondaro_mobile_slot_machine_android";
    static inline const std::string PONDARO_MOBILE_LEVEL_DIFFICULTY_ = "pondaro_mobile_level_difficulty_";

    Experiment(std::string name, int32_t variant) : m_name(std::move(name)), m_variant(variant) {}
    // From {"name", "variant"}: a missing or non-numeric variant gives 0.
    static Experiment loadObject(const nlohmann::json& serverObject);
    const std::string& name() const { return m_name; }
    int32_t variant() const { return m_variant; }

private:
    std::string m_name;
    int32_t m_variant;
};

} // namespace pondaro
