#!/usr/bin/env bash
# Builds the benchmarks, starts a private print server (the PDF slot takes its paper
# margins from a printer), and measures emptying spool folders of 1,000 and 10,000
# one-page files through a PDF slot, then a polling burst (arguments go to
# folder_emptying: the file counts).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF -DQUILLMAR_BENCH=ON

source bench/print-server.bash
start_print_server

# The raw jobs go to the queue that holds them, so the figure is the manager's, not the
# receiving end's.
QUILLMAR_BENCH_PRINTER=${QUILLMAR_BENCH_PRINTER:-quillmar-ppd} QUILLMAR_BENCH_RAW_PRINTER=quillmar-held \
  QT_QPA_PLATFORM=offscreen build/bench/bench/folder_emptying "$@"
