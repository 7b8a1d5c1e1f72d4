#include "ads/FacebookSdkManager.h"

#include "platform/engine/log.h"

void FacebookSdkManager::Init() {
    ah::Log::Info("FacebookSdkManager: Init (the social SDK is not connected yet)");
}
