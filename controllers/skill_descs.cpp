#include "controllers/skill_descs.h"

void LoadAllSkillDescs() {}
void FreeAllSkillDescs() {}
