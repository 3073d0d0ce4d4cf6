#include "characters/controller.h"

#include "platform/binstream.h"

#include <istream>
#include <ostream>

void CController::Update(float) {}
bool CController::ParseParameters(const std::string&, const std::string&) { return true; }
bool CController::Save(std::ostream&) const { return true; }
bool CController::Load(std::istream&) { return true; }

ControllerRegistry& GetControllerRegistry() {
    static ControllerRegistry* registry = new ControllerRegistry;
    return *registry;
}

bool CControlCommand::Save(std::ostream& out) const {
    if (flag == 0) bin::WriteU8(out, 0);
    bin::WriteString(out, name);
    bin::WriteString(out, parameters);
    return true;
}

bool CControlCommand::Load(std::istream& in) {
    std::uint8_t first = 0;
    if (!bin::ReadU8(in, first)) return false;
    std::string rest;
    if (!bin::ReadString(in, rest, bin::BytesLeft(in))) return false;
    if (first == 0) {
        flag = 0;
        name = rest;
    } else {
        flag = 1;
        name = std::string(1, static_cast<char>(first)) + rest;
    }
    return bin::ReadString(in, parameters, bin::BytesLeft(in));
}
