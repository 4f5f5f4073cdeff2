#!/usr/bin/env bash
# The browser edition in headless Chromium, played key by key and compared screen by screen
# with the headless host; see web_test.py. Needs both builds (make build, make web) and the
# packages listed in tests/web/packages.txt. Then the same site on a phone, by touch alone (see
# touch_test.py). Each takes about two minutes; together they are bounded to eight and a half.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Debian's Selenium is for Debian's Python, whatever python3 comes first on PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
status=0
timeout --kill-after=15 300 "$python" -B -m tests.web.web_test "$@" || status=$?
timeout --kill-after=15 210 "$python" -B -m tests.web.touch_test "$@" || status=$?
exit $status
