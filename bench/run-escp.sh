#!/usr/bin/env bash
# Micro-benchmark, inside one process: pages per second and peak memory of the positioned
# ESC/P invoice (examples/dos/SPESCP02.TXT), the same invoice in PCL, an ESC/P2 graphics page
# through Quillmar and through netpbm's escp2topbm, against plain text, PAGES pages each
# (arguments go to dos_pages: PAGES RUNS, default 1000 3). Exits 1 when an output lacks pages.
source "$(dirname "$0")/common.bash"
build_release
cmake --build "$bench_build" -j2 --target dos_pages >/dev/null
QT_QPA_PLATFORM=offscreen QUILLMAR_SOURCE_DIR=$PWD "$bench_build"/bench/dos_pages escp "$@"
