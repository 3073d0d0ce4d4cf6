// How the intro and the splash hand over to the next screen of the front
// end: a replace request for the top mode, dropped (and the new mode
// deleted) when the application's stack holds no mode.
#pragma once

#include "shell/mode_stack.h"

class CApplication;
class CGameMode;

void OfferFrontEndReplacement(CApplication* application, CGameMode* next);
