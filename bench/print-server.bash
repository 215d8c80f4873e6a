# Sourced by the benchmark scripts: starts a private print server (scripts/print-server) for
# the rest of the script, with the sink of the benchmark build, and points the CUPS clients
# at it; it is stopped and its folder removed when the script exits. Sets print_dir.
start_print_server() {
  print_dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-bench.XXXXXX")
  trap 'scripts/print-server stop "$print_dir"; rm -rf "$print_dir"' EXIT
  scripts/print-server start "$print_dir" build/bench/tools/print-sink
  eval "$(scripts/print-server env "$print_dir")"
}
