// The descriptions of the registered skill types, loaded once at start-up
// from their files under path_skill and freed at shut-down.
//
// Stand-in until the skill types exist: there is nothing registered, so
// both do nothing.
#pragma once

void LoadAllSkillDescs();
void FreeAllSkillDescs();
