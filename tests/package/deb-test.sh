#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a scratch root as dpkg would
# install it, and runs the unpacked program: its options, and a short headless run that
# prints one spool file on the private print server (scripts/print-server).
#   deb-test.sh BUILD_FOLDER VERSION
# Exits 77 (skipped) after the package checks when no private print server runs.
set -euo pipefail
build=$1
version=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-deb.XXXXXX")
pid=
cleanup() {
  [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  fail "cpack could not make the package"
}
debs=("$scratch"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# The libraries the program links, found by dpkg-shlibdeps, and the package's version.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libcups2; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
[[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || fail "wrong version: $(dpkg-deb --field "$deb" Version)"

root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/quillmar usr/share/applications/quillmar.desktop \
  usr/share/icons/hicolor/16x16/apps/quillmar.png usr/share/icons/hicolor/48x48/apps/quillmar.png \
  usr/share/icons/hicolor/256x256/apps/quillmar.png usr/share/doc/quillmar/README.md \
  usr/share/doc/quillmar/examples/factuur.qrl usr/lib/systemd/system/quillmar.service \
  usr/lib/systemd/user/quillmar.service usr/lib/sysusers.d/quillmar.conf; do
  [[ -s $root/$file ]] || fail "the package lacks $file"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/quillmar.desktop"
fi
program=$root/usr/bin/quillmar
grep -q '^ExecStart=/usr/bin/quillmar --headless --settings /etc/quillmar/Quillmar.ini$' \
  "$root/usr/lib/systemd/system/quillmar.service" || fail "the system unit does not start /usr/bin/quillmar"

"$program" --help >"$scratch/help" || fail "--help failed"
grep -q -- "--headless" "$scratch/help" || fail "--help does not describe --headless"
[[ $("$program" --version) == "quillmar $version" ]] || fail "--version says: $("$program" --version)"

if [[ -z ${QUILLMAR_TEST_PRINT_DIR:-} ]]; then
  echo "no private print server: the headless run is skipped"
  exit 77
fi

# One spool file through the unpacked program to the raw test printer.
mkdir -p "$scratch/spool"
printf '[Spooler1]\r\nDirectory=%s\r\nPrinter=quillmar-raw\r\nActief=1\r\nRAW=1\r\n' "$scratch/spool" \
  >"$scratch/Quillmar.ini"
marker="quillmar package test $$ $RANDOM"
received=$QUILLMAR_TEST_PRINT_DIR/received/quillmar-raw
"$program" --headless --settings "$scratch/Quillmar.ini" 2>"$scratch/log" &
pid=$!
for ((i = 0; i < 300; i++)); do
  grep -q gestart "$scratch/log" && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/log" >&2; fail "the program ended at its start"; }
  sleep 0.1
done
grep -q gestart "$scratch/log" || { cat "$scratch/log" >&2; fail "the manager did not start"; }
printf '%s\r\n\f' "$marker" >"$scratch/spool/SP0001.TXT.tmp"
mv "$scratch/spool/SP0001.TXT.tmp" "$scratch/spool/SP0001.TXT"
for ((i = 0; i < 300; i++)); do
  [[ ! -e $scratch/spool/SP0001.TXT ]] && grep -qlF "$marker" "$received"/*.job 2>/dev/null && break
  sleep 0.1
done
[[ ! -e $scratch/spool/SP0001.TXT ]] || { cat "$scratch/log" >&2; fail "the spool file is still there"; }
grep -qlF "$marker" "$received"/*.job 2>/dev/null || { cat "$scratch/log" >&2; fail "the printer did not receive the file"; }

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[[ $status -eq 0 ]] || { cat "$scratch/log" >&2; fail "the program exited with $status after SIGTERM"; }
grep -q gestopt "$scratch/log" || fail "the log does not say the manager stopped"
echo "package $(basename "$deb") installs and prints"
