#!/usr/bin/env bash
# Builds the web page and serves it on 127.0.0.1 (port $KERFLINE_WEB_PORT, default 8080; 0 takes
# a free one), printing its address. The page is static files: any file server can serve build/web/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build-web.sh
exec node web/tools/serve.mjs build/web "${KERFLINE_WEB_PORT:-8080}"
