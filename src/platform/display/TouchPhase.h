/*
 * The stages of a touch, from press to release.
 */
#pragma once

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended };

} // namespace platform
