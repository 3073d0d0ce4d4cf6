// What a level needs besides its own file: the list of required resources a
// level file carries, and the descriptions (land types now, obstacle
// descriptions later) that the list names and that must be loaded before the
// level's body is read. The loaded descriptions are program-wide; freeing
// them is the world's job when no level uses them any more.
//
// Stand-in until the world and its level files exist: only the parts that
// land types and resource lists need are here.
#pragma once

class ResourceList;

// Empties the list and gives it the six kinds "sound", "texture", "model",
// "particle", "obstacle" and "landtype", in this order, without names.
void ResetResourceList(ResourceList& list);
// Queues every name of kind "landtype" with LoadLandTypeIfNeeded, then loads
// the queue once with LoadLandType. True: a land type whose file fails is
// loaded with its defaults after its message.
bool LoadRequiredDescriptions(const ResourceList& list);
// Frees every loaded land type.
void FreeLevelDescriptions();
