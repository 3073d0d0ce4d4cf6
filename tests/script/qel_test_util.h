// Helpers of the script tests: a compact text form of values, a scope with
// probe commands that count their calls, and running a text in a scope.
#pragma once

#include "script/internal/qel_program.h"
#include "script/qel_command_table.h"

#include <map>
#include <string>
#include <vector>

namespace qeltest {

// none, 7, "s", {1,"a"}, [k:v,...], &x (alive), &dead, &null, fn, fn0 (inert)
std::string Dump(const ScriptValue& v);

// Calls per probe name, and the argument lists "rec" was given.
extern std::map<std::string, int> g_calls;
extern std::vector<std::vector<ScriptValue>> g_recorded;
void ResetProbes();

// Probe commands (each counts its calls):
//   num() 7, str() "s", vec() {1}, cont() [b:[c:1],n:2], fnr() a Function
//   that calls num, nonr() none, rec(...) records its args and returns how
//   many calls rec has had, failing() stores 5 and reports a fault,
//   push(&list, x) appends x.
void AddProbes(ScriptContainer& scope);

// Reads a whole text as a program in the scope: 1 or -1.
int RunText(ScriptContainer& scope, const std::string& text);

}  // namespace qeltest
