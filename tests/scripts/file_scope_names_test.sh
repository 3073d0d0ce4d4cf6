#!/bin/sh
# The file-scope name check (scripts/file_scope_names.awk) over two small
# layers: the names a unit would see twice are each reported once, at the
# second file, and nothing else is (members, locals, other namespaces,
# functions with external linkage, aliases declared again as the same thing,
# forward declarations, names in comments and strings, macro calls). Exits 1
# with the difference when the report is not the one expected.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p one two

cat > one/a.cpp <<'CPP'
#include "one/a.h"
#define KEEP_GOING 1
#define LOCAL_ONLY 2
namespace {
// void InComment();
constexpr float kStep = 0.5f;
enum class Setting { Accel, Drag };
enum { kFirstBit = 1, kSecondBit = 2 };
struct Cell { int x; };
using Link = Cell*;
const char* const kText = "static int InString = 0;";
const char* const kRaw = R"raw(
static int InRawString = 1; }
)raw";
int Helper(int v) { int local = v; return local; }
} // namespace
namespace fs = std::filesystem;
static int s_count = 0;
class CThing;
void External(int);
void External(int) {}
void CWidget::Member() { int s_count = 1; }
namespace inner { int Only(); }
template <typename T> struct Box { T value; };
namespace std { template <> struct hash<Cell> { int operator()(const Cell&) const; }; }
TEST(Suite, Case) { int a = 1; }
#undef LOCAL_ONLY
CPP

cat > one/b.cpp <<'CPP'
#include "one/b.h"
#define KEEP_GOING 3
#define LOCAL_ONLY 4
#undef LOCAL_ONLY
namespace {
float Setting(const char* name) { return 0.0f; }
constexpr double kStep = 1.0;
enum { kSecondBit = 8 };
using Link = Cell*;
class CHelperUser {
    int Helper() { return 0; }
    int s_count = 0;
};
} // namespace
namespace fs = std::filesystem;
static void Helper(float) {}
class CThing;
void External(float) {}
void CWidget::Other() {}
namespace other { int Only(); struct Cell {}; }
struct Cell { float y; };
int Sum(int a, int b) {
    static int calls = 0;
    auto add = [](int kStep) { return kStep; };
    return a + b + add(calls);
}
namespace std { template <> struct hash<Other> { int operator()(const Other&) const; }; }
TEST(Suite, Other) { int a = 2; }
CPP

cat > two/c.cpp <<'CPP'
namespace { constexpr float kStep = 2.0f; int Helper(int v) { return v; } }
CPP

printf 'one one/a.cpp\none one/b.cpp\ntwo two/c.cpp\n' > files.txt
status=0
awk -f "$here/scripts/file_scope_names.awk" files.txt > report.txt || status=$?
sed 's/; the files of .*//' report.txt > got.txt

cat > want.txt <<'TXT'
check_includes: one/b.cpp:6: the function `Setting` is a file-scope name of one/a.cpp:7 too
check_includes: one/b.cpp:7: the variable `kStep` is a file-scope name of one/a.cpp:6 too
check_includes: one/b.cpp:8: the enumerator `kSecondBit` is a file-scope name of one/a.cpp:8 too
check_includes: one/b.cpp:16: the function `Helper` is a file-scope name of one/a.cpp:15 too
check_includes: one/b.cpp:21: the struct `Cell` is a file-scope name of one/a.cpp:9 too
check_includes: one/b.cpp:2: the macro `KEEP_GOING` is defined in one/a.cpp:2 too
TXT
if ! diff -u want.txt got.txt; then
    echo "file_scope_names_test: the report differs from the one expected" >&2
    exit 1
fi
[ "$status" -eq 1 ] || { echo "file_scope_names_test: the check exited $status on faults, not 1" >&2; exit 1; }
echo "ok"
