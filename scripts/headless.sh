#!/bin/sh
# Runs a command with a display: the caller's own, or a private Xvfb screen of
# exactly 800x600x24 (the only size at which full screen and the framebuffer agree).
set -eu
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 800x600x24" "$@"
