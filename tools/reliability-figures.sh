#!/usr/bin/env bash
# Prints what the last run of the reliability tests covered, from the figures they leave in
# their working folder: the failure sweep's table and the random sessions' count.
#   tools/reliability-figures.sh [FOLDER]   (default build/sanitize/tests)
set -euo pipefail
folder="${1:-build/sanitize/tests}"
if [ -f "$folder/failure_sweep.txt" ]; then
  cat "$folder/failure_sweep.txt"
fi
if ls "$folder"/random_sessions_*.txt >/dev/null 2>&1; then
  awk '{ sessions += $1; events += $2; shards += 1 }
       END { printf "random sessions: %d sessions, %d events, in %d shards side by side\n", sessions, events, shards }' \
    "$folder"/random_sessions_*.txt
fi
