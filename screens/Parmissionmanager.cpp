#include "screens/Parmissionmanager.h"

#include "platform/device/permissions.h"

Parmissionmanager::Parmissionmanager() {
    Schedulable("RequestPermission", &Parmissionmanager::RequestPermission);
}

void Parmissionmanager::RequestPermission() {
    if (ah::Permissions::HasUserAuthorizedPermission(ah::Permissions::kMicrophone)) return;
    // The answer (allowed, denied, never ask again) needs no handling here.
    ah::Permissions::RequestUserPermission(ah::Permissions::kMicrophone);
}
