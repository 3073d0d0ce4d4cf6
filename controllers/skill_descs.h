// The descriptions of the skill types, in the skill registry characters use
// (characters/skill.h). Loading them from their files under path_skill at
// start-up and freeing them at shut-down come with the skill types.
//
// Stand-in until the skill types exist: the one type "interact", registered
// before the program entry, whose skill does nothing yet, so that a new
// character's slot 0 is filled. Window thread only.
#pragma once

void LoadAllSkillDescs();
void FreeAllSkillDescs();
