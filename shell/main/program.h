// The program entry of the game, called by main().
#pragma once

int WinMain();
