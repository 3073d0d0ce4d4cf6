#!/bin/sh
# The whole include check (scripts/check_includes.sh) over a small tree of
# layers with a fault of each kind planted beside its look-alikes that are no
# fault: a header without its opening comment (an empty one too), a layer
# without its row in CONVENTIONS.md, GL outside a *_draw file of a
# drawing-only layer or in a layer that draws nothing, the C library's
# assert, a file-scope name two files of a unit share, a hub header with too
# many includes, a part of the world reached from outside it, a command naming
# g_ActionWorld, a shared variable not named g_, a private header included
# from another layer or from a public header, a higher layer included. The
# report must be exactly the one expected, line for line (each fault once,
# a nested layer's file too), and the exit 1.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p scripts core/internal render terrain world net/game editor app tools tests/core tests/common
cp "$here/scripts/check_includes.sh" "$here/scripts/file_scope_names.awk" scripts/

cat > CMakeLists.txt <<'TXT'
kest_layer(platform    OpenGL::GL)
kest_layer(core)
kest_layer(render      OpenGL::GL)
kest_layer(terrain     OpenGL::GL)   # drawing only in *_draw.cpp files
kest_layer(world       OpenGL::GL)   # drawing only in *_draw.cpp files
kest_layer(net)
kest_layer(net/game)
kest_layer(editor      OpenGL::GL)   # drawing only in *_draw.cpp files
kest_layer(app         OpenGL::GL)
kest_white_box(tests bench)
TXT
# net/game/ has no row.
for layer in platform core render terrain world net editor app; do
  printf '| `%s/` | what it holds |\n' "$layer"
done > CONVENTIONS.md

# Headers: the first line is a // comment, or it is a fault.
printf '// What it is for.\nint g_good;\n' > core/good.h
printf '#pragma once\n// Too late.\n' > core/late.h
printf '  // Indented.\n' > core/indented.h
: > core/empty.h
printf '#pragma once\n' > tests/core/helper.h

# GL in a drawing-only layer's files other than *_draw, and in a layer
# that draws nothing.
cat > terrain/ground.cpp <<'CPP'
#include <GL/gl.h>
#include "platform/gl.h"
void Ground() {
    glVertex3f (1, 2, 3);
    gluPerspective(1, 1, 1, 1);
    // glBegin(GL_QUADS);
    mesh.glDraw(); ::glEnd(); myglBegin(); glint(); x->glPoint();
    float glow = 1; int gl = 2;
}
CPP
printf '// Ground.\nvoid F() { glEnable(1); }\n' > terrain/ground.h
printf '#include <GL/gl.h>\nvoid D() { glBegin(1); }\n' > terrain/ground_draw.cpp
printf '#include <GL/gl.h>\nvoid R() { glBegin(1); }\n' > render/draw_all.cpp
printf '#include <GL/gl.h>\n' > core/no_gl.cpp

# The C library's assert in engine files; static_assert and tests are fine.
cat > core/checks.cpp <<'CPP'
#include <cassert>
#include <assert.h>
#include "core/kest_assert.h"
void Check(int x) {
    assert(x > 0);
    assert (x < 9);
    static_assert(sizeof(int) == 4);
    KEST_ASSERT(x);
    // assert(x);
    my_assert(x);
}
CPP
printf '#include <cassert>\nvoid T() { assert(1); }\n' > tests/core/t_assert.cpp
printf '#include <cassert>\n' > tools/tool_assert.cpp

# File-scope names: shared within a layer or a test folder; a nested
# layer, the program's main and tests/common/ are groups of their own.
printf 'namespace { int Helper() { return 1; } }\n' > core/helper_a.cpp
printf 'namespace { int Helper() { return 2; } }\n' > core/helper_b.cpp
printf 'static int s_shared = 1;\n' > net/peer.cpp
printf 'static int s_shared = 2;\n' > net/game/session.cpp
printf 'constexpr int kStep = 1;\nint main() { return 0; }\n' > app/main.cpp
printf 'constexpr int kStep = 2;\n' > app/loop.cpp
printf 'static int s_fixture = 1;\n' > tests/core/t_one.cpp
printf 'static int s_fixture = 2;\n' > tests/core/t_two.cpp
printf 'static int s_common = 1;\n' > tests/common/c_one.cpp
printf 'static int s_common = 2;\n' > tests/common/c_two.cpp

# The world's hub header includes at most 15 headers.
{
  echo '// The world.'
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do echo "#include <header$i>"; done
} > world/kest_world.h

# Parts of the world, reached from outside world/; the editor alone may
# edit the ground and steer the camera.
cat > editor/tool.cpp <<'CPP'
void Tool(CKestWorld* world) {
    world->Clock().Stop();
    world->Camera().Stop();
    world->EditTerrain().Raise();
}
CPP
cat > app/frame.cpp <<'CPP'
void Frame(CKestWorld& world) {
    world.EditTerrain().Raise();
    world.Scene().Draw(); world.SceneCount();
    world.Camera().Free();
}
CPP
printf 'void W(CKestWorld* w) { w->Camera(); }\n' > world/inside.cpp
printf 'void S(CKestWorld* w) { w->Clock(); }\n' > net/game/clock_user.cpp

# Commands act on the world of their call.
cat > core/say_commands.cpp <<'CPP'
void Say() { g_ActionWorld->Say(); }
void Count() { ++g_ActionWorldCount; CallWorld(ctx)->Say(); }
CPP
printf 'void T() { g_ActionWorld = 0; }\n' > tests/core/t_commands.cpp

# Shared variables are g_; constants, templates and C linkage are not.
cat > core/globals.h <<'CPP'
// The globals.
extern int counter;
extern int g_counter;
extern const int kMax;
extern constexpr int kMin;
extern "C" void Plain();
extern float table[4];
extern int s_start = 3;
CPP

# Includes: the layer order, private headers, GL.
printf '// Secret.\n' > core/internal/secret.h
printf '// Thing.\n#include "core/internal/secret.h"\n' > core/internal/thing.h
printf '// Public.\n#include "core/internal/secret.h"\n' > core/public.h
printf '#include "render/view.h"\n#include "core/good.h"\n' > core/uses_render.cpp
printf '// View.\n#include "core/good.h"\n' > render/view.h
printf '#include "core/internal/secret.h"\n#include "render/view.h"\n' > render/view.cpp
printf '#include "core/internal/secret.h"\n#include "app/any.h"\n' > tools/tool.cpp
printf '#include "render/internal/x.h"\n#include "app/any.h"\n' > tests/core/t_white.cpp

status=0
sh scripts/check_includes.sh > got.txt 2>&1 || status=$?

cat > want.txt <<'TXT'
check_includes: core/empty.h:1: a header opens with a // comment: what it is for, who owns what, and why
check_includes: core/indented.h:1: a header opens with a // comment: what it is for, who owns what, and why
check_includes: core/late.h:1: a header opens with a // comment: what it is for, who owns what, and why
check_includes: CONVENTIONS.md: the layer net/game/ has no row in the table of layers: say what it holds
check_includes: terrain/ground.cpp:1: GL outside a *_draw file; this layer draws only in its *_draw.cpp files
check_includes: terrain/ground.cpp:2: GL outside a *_draw file; this layer draws only in its *_draw.cpp files
check_includes: terrain/ground.cpp:4: GL outside a *_draw file; this layer draws only in its *_draw.cpp files
check_includes: terrain/ground.cpp:5: GL outside a *_draw file; this layer draws only in its *_draw.cpp files
check_includes: terrain/ground.h:2: GL outside a *_draw file; this layer draws only in its *_draw.cpp files
check_includes: core/checks.cpp:1: the engine checks invariants with KEST_ASSERT (core/kest_assert.h), not assert
check_includes: core/checks.cpp:2: the engine checks invariants with KEST_ASSERT (core/kest_assert.h), not assert
check_includes: core/checks.cpp:5: the engine checks invariants with KEST_ASSERT (core/kest_assert.h), not assert
check_includes: core/checks.cpp:6: the engine checks invariants with KEST_ASSERT (core/kest_assert.h), not assert
check_includes: core/helper_b.cpp:1: the function `Helper` is a file-scope name of core/helper_a.cpp:1 too; the files of core/ compile together, so rename one (or share it from a header)
check_includes: tests/core/t_two.cpp:1: the variable `s_fixture` is a file-scope name of tests/core/t_one.cpp:1 too; the files of tests/core/ compile together, so rename one (or share it from a header)
check_includes: world/kest_world.h includes 16 headers, at most 15; declare the classes it only names
check_includes: net/game/clock_user.cpp:1: reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)
check_includes: editor/tool.cpp:2: reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)
check_includes: app/frame.cpp:2: reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)
check_includes: app/frame.cpp:3: reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)
check_includes: app/frame.cpp:4: reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)
check_includes: core/say_commands.cpp:1: a command names g_ActionWorld; act on the world of its call (CallWorld(ctx))
check_includes: core/globals.h:2: the global counter is named g_counter (a shared variable)
check_includes: core/globals.h:7: the global table is named g_table (a shared variable)
check_includes: core/globals.h:8: the global s_start is named g_s_start (a shared variable)
check_includes: core/no_gl.cpp:1: core/ draws nothing, so it may not include GL; hand lines to a sink (core/debug_draw.h) or give the layer OpenGL::GL in CMakeLists.txt
check_includes: core/public.h:2: public header includes the private "core/internal/secret.h"; move what it needs into a public header
check_includes: core/uses_render.cpp:1: includes "render/view.h": core/ may not include the higher layer render/ (CMakeLists.txt lists the order)
check_includes: render/view.cpp:1: includes "core/internal/secret.h", a header private to core/
check_includes: tools/tool.cpp:1: includes "core/internal/secret.h", a header private to core/
TXT
if ! diff -u want.txt got.txt; then
    echo "include_check_test: the report differs from the one expected" >&2
    exit 1
fi
[ "$status" -eq 1 ] || { echo "include_check_test: the check exited $status on faults, not 1" >&2; exit 1; }
echo "ok"
