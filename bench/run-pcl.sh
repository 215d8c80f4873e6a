#!/usr/bin/env bash
# Builds the benchmarks and measures pages per second and peak memory of the positioned PCL
# invoice (examples/dos/SPPCL02.TXT) against plain text, PAGES pages each to a PDF file
# (arguments go to pcl_pages: PAGES RUNS, default 1000 3). Exits 1 when a PDF lacks sheets.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAR_TESTS=OFF -DQUILLMAR_GUI=OFF \
  -DQUILLMAR_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target pcl_pages
QT_QPA_PLATFORM=offscreen QUILLMAR_SOURCE_DIR=$PWD build/bench/bench/pcl_pages "$@"
