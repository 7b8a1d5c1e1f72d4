#pragma once
// Whether a full-screen advert may come up now: never over a run being played, nor over the
// double-reward offer.
bool InterstitialMayShow();
