#!/usr/bin/env bash
# tblast in its real window under Xvfb, played key by key and compared screen by screen with
# the headless host; see window_test.py; then its mouse, clicked through the X server, see
# mouse_window_test.py. Needs a build (make build) and the packages listed in
# tests/window/packages.txt. Bounded to eight minutes and two.
set -euo pipefail
cd "$(dirname "$0")/../.."
timeout --kill-after=15 480 python3 -B -m tests.window.window_test "$@"
exec timeout --kill-after=15 120 python3 -B -m tests.window.mouse_window_test "$@"
