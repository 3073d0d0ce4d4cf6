// The program's Open file dialog: in unattended runs (KEST_FILE_CHOICES set,
// or message boxes logged) the dialogs are answered from the
// KEST_FILE_CHOICES list, so no dialog ever waits for a player; otherwise
// the game's own chooser runs modally over the game window, with the
// window's messages and input.
#pragma once

// Installs the provider once; the program calls it before its first mode.
void InstallFileDialogProvider();
