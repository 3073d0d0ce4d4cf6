/*
 * Hands control to WinMain and returns its result as exit code.
 */
#include "shell/main/program.h"

int main() { return WinMain(); }
