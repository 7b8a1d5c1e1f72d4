/*
 * Tracks which standing point is in use and activates the interception of the same index, at the
 * start and again on physics steps where the player waits there unable to fire. PlayerMove
 * advances the index, and SetPlayerPos updates the position a second later.
 */
#include "games/ballhit/Platform_Mangamant.h"

#include "games/ballhit/PlayerController_Ballhit.h"

Platform_Mangamant::Platform_Mangamant() {
    Schedulable("PlayerMove", &Platform_Mangamant::PlayerMove);
    Schedulable("SetPlayerPos", &Platform_Mangamant::SetPlayerPos);
}

void Platform_Mangamant::OnStarted() {
    Player = ah::Find("Player");
    if (IndexInside() && PlayerPosList[NumberofPlayerPos])
        playerPos = PlayerPosList[NumberofPlayerPos]->Position();
    if (static_cast<size_t>(NumberofPlayerPos) < Interceptions.size() &&
        Interceptions[NumberofPlayerPos])
        Interceptions[NumberofPlayerPos]->SetActive(true);
}

void Platform_Mangamant::OnFixedStep() {
    if (!IndexInside() || !Player) return;
    auto* controller = Player->GetComponent<PlayerController_Ballhit>();
    // The positions must match exactly; a player still on the way does not activate the
    // interception.
    if (!controller || controller->IsCanFire || !(Player->Position() == playerPos)) return;
    if (static_cast<size_t>(NumberofPlayerPos) < Interceptions.size() &&
        Interceptions[NumberofPlayerPos])
        Interceptions[NumberofPlayerPos]->SetActive(true);
}

void Platform_Mangamant::PlayerMove() {
    // The index changes at once but playerPos keeps the old point until SetPlayerPos runs.
    NumberofPlayerPos += 1;
    if (Player)
        if (auto* controller = Player->GetComponent<PlayerController_Ballhit>())
            controller->IsCanFire = false;
    Schedule("SetPlayerPos", 1);
}

void Platform_Mangamant::SetPlayerPos() {
    if (IndexInside() && PlayerPosList[NumberofPlayerPos])
        playerPos = PlayerPosList[NumberofPlayerPos]->Position();
}
