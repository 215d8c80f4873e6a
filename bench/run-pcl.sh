#!/usr/bin/env bash
# Micro-benchmark, inside one process: pages per second and peak memory of the positioned PCL
# invoice (examples/dos/SPPCL02.TXT) against plain text, PAGES pages each to a PDF file
# (arguments go to dos_pages: PAGES RUNS, default 1000 3). Exits 1 when a PDF lacks sheets.
source "$(dirname "$0")/common.bash"
build_release
cmake --build "$bench_build" -j2 --target dos_pages >/dev/null
QT_QPA_PLATFORM=offscreen QUILLMAR_SOURCE_DIR=$PWD "$bench_build"/bench/dos_pages pcl "$@"
