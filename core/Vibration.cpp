/*
 * The setting is compared as text on each call, so any other value, such as "True", stays silent.
 */
#include "core/Vibration.h"

#include "core/MainGameManager.h"
#include "platform/device/vibrator.h"

void Vibration::Vibrate(int64_t milliseconds) {
    if (MainGameManager::VibrationStats() == "true") ah::Vibrator::Vibrate(milliseconds);
}
