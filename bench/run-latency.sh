#!/usr/bin/env bash
# Builds the benchmarks, starts a private print server, and measures how long the manager's
# event loop waits while a big raw job prints: through the spooler cycle (the job thread)
# against the same job printed on the manager's own thread (argument: MEGABYTES, default
# 1024). The job goes to the queue that holds jobs, so the figure is the manager's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF -DQUILLMAR_BENCH=ON

source bench/print-server.bash
start_print_server

QT_QPA_PLATFORM=offscreen build/bench/bench/job_latency quillmar-held "${1:-1024}"
