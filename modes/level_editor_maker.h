// How the main menu's "Mirel" reaches the level editor. The editor's mode
// lives in editor/, above modes/, and needs the playing mode, so the menu
// never names it: editor/ registers a maker with a static registrar, as
// script command families register themselves, and the menu asks for a new
// editor mode through it.
#pragma once

class CApplication;
class CGameMode;

// Makes a new level-editor mode given the application, or null when it
// cannot be made.
using LevelEditorMaker = CGameMode* (*)(CApplication* application);

// The latest registration wins; null removes it.
void RegisterLevelEditorMaker(LevelEditorMaker maker);
// A new level-editor mode, or null while no maker is registered or the maker
// made none.
CGameMode* MakeLevelEditorMode(CApplication* application);
