// The program's one store of model descriptions. Whoever needs a model
// (characters, items, obstacle descriptions, skills, previews) requests it by
// name, has the library load everything requested, then looks the
// description up and attaches its own model instance to it. Each file is
// read once; a later request for the same name is answered by the
// description already there.
//
// The library owns the descriptions; nothing unloads one before Clear at
// shut-down, so a description found once stays valid. A name whose file
// failed stays loaded as an empty description: Find returns it and a new
// request does nothing. Window thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CModelDesc;

namespace ModelLibrary {

// Queues the name, lower-cased (only A to Z change). False when that text is
// already queued or is the name of a loaded description (exact bytes).
bool Request(const std::string& name);
// Loads every queued name, the last requested first; each description is
// kept, with its library index, whether its file loaded or not (a failure
// shows its own box).
void LoadRequested();
// The first loaded description whose name equals the text byte for byte (no
// lower-casing here), or null.
CModelDesc* Find(const std::string& name);
// Frees every description (detaching its instances) and forgets the queue:
// shut-down, and tests that start afresh.
void Clear();

const std::vector<std::string>& RequestedNames();
const std::vector<std::unique_ptr<CModelDesc>>& Loaded();

} // namespace ModelLibrary
