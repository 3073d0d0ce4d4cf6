/*
 * Stores and loads a class id part by part; both functions must keep the same order and widths, or
 * stored ids stop matching.
 */
#include "world/class_id.h"

#include "platform/binstream.h"

bool WriteClassId(std::ostream& out, const ClassId& id) {
    return bin::WriteU32(out, id.data1) && bin::WriteU16(out, id.data2) && bin::WriteU16(out, id.data3) &&
           bin::WriteBytes(out, id.data4, sizeof id.data4);
}

bool ReadClassId(std::istream& in, ClassId& id) {
    // Filled apart from id, so a read that fails halfway leaves no mixed id.
    ClassId read;
    if (!bin::ReadU32(in, read.data1) || !bin::ReadU16(in, read.data2) || !bin::ReadU16(in, read.data3) ||
        !bin::ReadBytes(in, read.data4, sizeof read.data4))
        return false;
    id = read;
    return true;
}
