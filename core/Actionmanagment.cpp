/*
 * Raises Gm for a pickup without touching gm_c, which goes back to zero when the component starts.
 */
#include "core/Actionmanagment.h"

#include "platform/engine/log.h"

void Actionmanagment::temp() {
    ah::Log::Info("<color=Yellow>Call</color>");
    Gm.Raise();
}

void Actionmanagment::OnStarted() {
    gm_c = 0;
}
