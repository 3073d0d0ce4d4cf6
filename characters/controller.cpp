/*
 * Gives controllers their do-nothing defaults, keeps the table from names to factories, and turns
 * a queued command into bytes and back. Factories entered through Register come back from Find as
 * borrowed pointers. Write and Read must change together, since a set flag has no byte of its own.
 */
#include "characters/controller.h"

#include "platform/binstream.h"
#include "script/script_instance.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

void CController::Update(float) {}
bool CController::ParseParameters(const std::string&, const std::string&) { return true; }
bool CController::SaveState(std::ostream&) const { return true; }
bool CController::LoadState(std::istream&) { return true; }

bool CController::RunParameterText(CScriptInstance& instance, const std::string& text) {
    std::istringstream in(text);
    return instance.Run(in);
}

ControllerRegistry::Map& ControllerRegistry::Get() {
    // Never destroyed: registrars and late lookups may run around static teardown.
    static Map* map = new Map;
    return *map;
}

void ControllerRegistry::Register(const std::string& name, const CControllerFactory* factory) {
    Get()[name] = factory;
}

const CControllerFactory* ControllerRegistry::Find(const std::string& name) {
    const Map& map = Get();
    // Searching with find rather than the index operator keeps an unknown name from entering a
    // null factory.
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

bool CControlCommand::Write(std::ostream& out) const {
    if (flag == 0) bin::WriteU8(out, 0);
    bin::WriteString(out, name);
    bin::WriteString(out, parameters);
    return static_cast<bool>(out);
}

bool CControlCommand::Read(std::istream& in) {
    std::uint8_t first = 0;
    if (!bin::ReadU8(in, first)) return false;
    std::string readName;
    std::string readText;
    if (!bin::ReadString(in, readName, std::min(kLongestText, bin::BytesLeft(in)))) return false;
    if (!bin::ReadString(in, readText, std::min(kLongestText, bin::BytesLeft(in)))) return false;
    // For a set flag the first byte already belonged to the name: "ab" is stored as 'a', 'b', NUL,
    // so 'a' is put back before "b".
    if (first != 0) readName.insert(readName.begin(), static_cast<char>(first));
    flag = first != 0 ? 1 : 0;
    name = std::move(readName);
    parameters = std::move(readText);
    return true;
}
