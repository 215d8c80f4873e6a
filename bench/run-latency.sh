#!/usr/bin/env bash
# A micro-benchmark, in one process: how long the manager's event loop (the window, the
# tray menu) waits while a big raw job prints through the spooler cycle (the job thread),
# against the same job printed on the manager's own thread (argument: MEGABYTES, default
# 1024). The job goes to the queue that holds jobs, so the figure is the manager's.
source "$(dirname "$0")/common.bash"
build_release
cmake --build "$bench_build" -j2 --target job_latency >/dev/null
start_work
QT_QPA_PLATFORM=offscreen "$bench_build/bench/job_latency" quillmar-held "${1:-1024}"
