#!/usr/bin/env bash
# The page in a real browser: builds it, then drives Debian's chromium headless through
# playwright-core against the page served on 127.0.0.1. Screenshots go to build/web/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build-web.sh
node web/tests/run-browser-tests.mjs build/web
