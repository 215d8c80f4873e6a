#!/usr/bin/env bash
# Builds the Debian package of a build folder, checks it as an administrator would (lintian,
# the system unit's exposure, the maintainer scripts), unpacks it into a scratch root as dpkg
# would install it, and runs the unpacked program:
#   - its options;
#   - as root without --settings: it keeps its settings in ~/.config/quillmar, never beside
#     the installed binary, and finds the example layout that comes with it;
#   - the system unit's command line, run the way the unit runs it (its user, capabilities,
#     environment and folders), against the private print server: two files whose writers
#     pause for 9 seconds (one begun before the start) print whole, once.
#   deb-test.sh BUILD_FOLDER VERSION
# Exits 77 (skipped) after the package checks when no private print server runs, or when not
# run as root (the service's user needs a change of user).
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-deb.XXXXXX")
chmod 755 "$scratch"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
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

# lintian: no error and no warning (the package ships its deliberate overrides).
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || {
    cat "$scratch/lintian" >&2
    fail "lintian finds errors or warnings"
  }
fi

root=$scratch/root
dpkg -x "$deb" "$root"
mkdir -p "$scratch/control"
dpkg-deb --control "$deb" "$scratch/control"
for file in usr/bin/quillmar usr/share/applications/quillmar.desktop \
  usr/share/icons/hicolor/16x16/apps/quillmar.png usr/share/icons/hicolor/48x48/apps/quillmar.png \
  usr/share/icons/hicolor/256x256/apps/quillmar.png usr/share/doc/quillmar/README.md \
  usr/share/doc/quillmar/copyright usr/share/doc/quillmar/changelog.gz usr/share/man/man1/quillmar.1.gz \
  usr/share/doc/quillmar/examples/factuur.qrl usr/share/quillmar/factuur.qrl \
  usr/lib/systemd/system/quillmar.service usr/lib/systemd/user/quillmar.service \
  usr/lib/sysusers.d/quillmar.conf; do
  [[ -s $root/$file ]] || fail "the package lacks $file"
done
for script in postinst prerm postrm; do
  [[ -x $scratch/control/$script ]] || fail "the package lacks its $script"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/quillmar.desktop"
fi
program=$root/usr/bin/quillmar
unit=$root/usr/lib/systemd/system/quillmar.service

# Debian's hardening, and no RUNPATH.
dynamic=$(readelf --dynamic "$program")
header=$(readelf --file-header "$program")
symbols=$(readelf --dyn-syms --wide "$program")
grep -q 'FLAGS.*BIND_NOW' <<<"$dynamic" || fail "the program is not linked with BIND_NOW"
grep -q 'RUNPATH\|RPATH' <<<"$dynamic" && fail "the program has a RUNPATH"
grep -q 'DYN (Position-Independent' <<<"$header" || fail "the program is not PIE"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "the program is not fortified"

# Both units pass systemd's own check (with the program where the unit names it), and the
# system unit is under 3 in systemd's exposure rating.
if command -v systemd-analyze >/dev/null; then
  for kind in system user; do
    mkdir -p "$scratch/units/$kind"
    sed "s|/usr/bin/quillmar|$root/usr/bin/quillmar|" "$root/usr/lib/systemd/$kind/quillmar.service" \
      >"$scratch/units/$kind/quillmar.service"
  done
  systemd-analyze verify --man=no "$scratch/units/system/quillmar.service" ||
    fail "systemd-analyze verify rejects the system unit"
  XDG_RUNTIME_DIR=$scratch/units systemd-analyze --user verify --man=no "$scratch/units/user/quillmar.service" ||
    fail "systemd-analyze verify rejects the user unit"
  exposure=$(systemd-analyze security --offline=true --no-pager "$unit" 2>&1 | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  [[ -n $exposure ]] || fail "systemd-analyze security rated nothing"
  awk -v e="$exposure" 'BEGIN { exit !(e < 3) }' || fail "the system unit's exposure is $exposure, not under 3"
fi

"$here/maintainer-scripts-test.sh" "$scratch/control"

"$program" --help >"$scratch/help" || fail "--help failed"
grep -q -- "--headless" "$scratch/help" || fail "--help does not describe --headless"
grep -q -- "~/.config/quillmar/Quillmar.ini" "$scratch/help" || fail "--help does not say where the settings are"
[[ $("$program" --version) == "quillmar $version" ]] || fail "--version says: $("$program" --version)"

if [[ -z ${QUILLMAR_TEST_PRINT_DIR:-} ]]; then
  echo "no private print server: the runs are skipped"
  exit 77
fi
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root (or no setpriv): the runs are skipped"
  exit 77
fi
received=$QUILLMAR_TEST_PRINT_DIR/received/quillmar-raw
unset QUILLMAR_SETTLE_MS XDG_CONFIG_HOME

# Waits until the log holds the text; fails when the program ends before.
wait_for_log() {
  local log=$1 text=$2 pid=$3
  for ((i = 0; i < 600; i++)); do
    grep -qF -- "$text" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the program ended before \"$text\""; }
    sleep 0.1
  done
  cat "$log" >&2
  fail "the log does not show \"$text\""
}
# Ends a headless run with SIGTERM; it must end cleanly.
stop_run() {
  local pid=$1 log=$2 status=0
  kill -TERM "$pid"
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || { cat "$log" >&2; fail "the program exited with $status after SIGTERM"; }
  grep -q gestopt "$log" || fail "the log does not say the manager stopped"
}
# The jobs of the raw printer that hold the text.
jobs_with() {
  grep -lF -- "$1" "$received"/*.job 2>/dev/null || true
}

# --- Root, without --settings: the user's configuration folder, never the program's. ---
# A settings file that an older version left beside the binary must not be taken.
printf '[Spooler1]\r\nDirectory=%s/nowhere\r\nPrinter=quillmar-raw\r\nActief=1\r\nRAW=1\r\n' "$scratch" \
  >"$root/usr/bin/Quillmar.ini"
touch "$scratch/before-runs"
sleep 1.1 # file times of whole seconds on some file systems
home=$scratch/home
mkdir -p "$home/.config/quillmar" "$scratch/rootspool"
printf '[Spooler1]\r\nDirectory=%s\r\nPrinter=quillmar-raw\r\nActief=1\r\nRAW=1\r\n' "$scratch/rootspool" \
  >"$home/.config/quillmar/Quillmar.ini"
HOME=$home "$program" --headless 2>"$scratch/root.log" &
pids+=($!)
wait_for_log "$scratch/root.log" gestart "${pids[-1]}"
marker="quillmar package test as root $$ $RANDOM"
printf '%s\r\n\f' "$marker" >"$scratch/rootspool/SP0001.tmp"
mv "$scratch/rootspool/SP0001.tmp" "$scratch/rootspool/SP0001.TXT"
for ((i = 0; i < 600; i++)); do
  [[ ! -e $scratch/rootspool/SP0001.TXT && -n $(jobs_with "$marker") ]] && break
  sleep 0.1
done
[[ -n $(jobs_with "$marker") ]] || { cat "$scratch/root.log" >&2; fail "root's run printed nothing"; }
stop_run "${pids[-1]}" "$scratch/root.log"
[[ -s $home/.config/quillmar/factuur.qrl ]] || fail "the example layout was not found by the installed program"
[[ -s $home/.config/quillmar/Quillmar-geschiedenis.jsonl ]] || fail "no history beside the user's settings"

# --- The system unit's command line, the way the unit runs it. ---
# The unit's values; the service's user is "nobody" here (a test may not add users).
value() { sed -n "s/^$1=//p" "$unit" | tail -n 1; }
[[ $(value User) == quillmar ]] || fail "the unit does not run as quillmar"
caps=$(value AmbientCapabilities | tr '[:upper:]' '[:lower:]' | sed 's/cap_//g; s/ /,+/g')
bounding=$(value CapabilityBoundingSet | tr '[:upper:]' '[:lower:]' | sed 's/cap_//g; s/ /,+/g')
[[ $caps == lease && $bounding == lease ]] || fail "the unit grants $caps within $bounding, not CAP_LEASE alone"
[[ $(value NoNewPrivileges) == yes ]] || fail "the unit lacks NoNewPrivileges"
[[ $(value RestartPreventExitStatus) == "1 2" ]] || fail "the unit restarts after a refused start"
[[ $(value StateDirectory) == quillmar ]] || fail "the unit has no StateDirectory"
# The folders of the unit inside the scratch root: /etc and /usr read-only for the service,
# its state, runtime and cache folders its own.
etc=$scratch/etc/quillmar
state=$scratch/var/lib/quillmar
mkdir -p "$etc" "$state" "$scratch/run/quillmar" "$scratch/cache/quillmar" "$scratch/spool"
chown nobody:nogroup "$state" "$scratch/run/quillmar" "$scratch/cache/quillmar"
chmod 750 "$state"
chmod 700 "$scratch/run/quillmar" "$scratch/cache/quillmar"
chgrp nogroup "$scratch/spool"
chmod 2770 "$scratch/spool"
printf '[Spooler1]\r\nDirectory=%s\r\nPrinter=quillmar-raw\r\nActief=1\r\nRAW=1\r\n' "$scratch/spool" \
  >"$etc/Quillmar.ini"
chmod 644 "$etc/Quillmar.ini"
settings_sum=$(md5sum <"$etc/Quillmar.ini")
map() {
  sed -e "s|/usr/bin/|$root/usr/bin/|g; s|/etc/quillmar|$etc|g; s|/var/lib/quillmar|$state|g" \
    -e "s|%t/|$scratch/run/|g; s|%C/|$scratch/cache/|g"
}
read -r -a command <<<"$(value ExecStart | map)"
read -r -a environment <<<"$(value Environment | map)"

# A writer that pauses for 9 seconds in the middle of its file, holding it open.
write_slowly() {
  local file=$1 first=$2 second=$3
  exec 3>"$file"
  printf '%s' "$first" >&3
  sleep 9
  printf '%s' "$second" >&3
  exec 3>&-
}
# (The texts that jobs_with looks for hold no line end: grep takes each line for a pattern.)
first="first half $$ $RANDOM"
second="second half $$ $RANDOM"
write_slowly "$scratch/spool/SP0002.TXT" "before the start: $first"$'\r\n' "$second"$'\r\n\f' &
early=$!
sleep 1
# ProtectSystem=full: the installed tree, the settings and the system's /usr and /etc are
# read-only to the service, in a mount namespace of its own (where unshare can make one).
read_only=()
if unshare --mount --propagation private true 2>/dev/null; then
  printf '#!/bin/sh\nwhile [ "$1" != -- ]; do mount -o bind,ro "$1" "$1" || exit 1; shift; done\nshift\nexec "$@"\n' \
    >"$scratch/read-only"
  chmod +x "$scratch/read-only"
  read_only=(unshare --mount --propagation private "$scratch/read-only" "$root" "$etc" /usr /etc --)
fi
# Another local user takes every name a manager ever listened under and read-locks the
# settings: the service starts and prints all the same.
setpriv --reuid=daemon --regid=daemon --clear-groups /usr/bin/python3 -c '
import fcntl, hashlib, socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind("\0quillmar-settings-" + hashlib.sha256(sys.argv[1].encode()).hexdigest()[:32])
s.listen()
try:
    f = open(sys.argv[1])
    fcntl.lockf(f, fcntl.LOCK_SH)
except OSError:
    pass
print("ready", flush=True)
time.sleep(600)
' "$etc/Quillmar.ini" >"$scratch/squatter.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do grep -q ready "$scratch/squatter.log" && break; sleep 0.1; done
grep -q ready "$scratch/squatter.log" || fail "the other user's squatter did not start: $(cat "$scratch/squatter.log")"
"${read_only[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps="+$caps" --ambient-caps="+$caps" \
  --bounding-set="-all,+$bounding" --no-new-privs \
  env -i PATH=/usr/bin:/bin HOME="$state" USER=quillmar LOGNAME=quillmar CUPS_SERVER="$CUPS_SERVER" \
  "${environment[@]}" "${command[@]}" 2>"$scratch/service.log" &
pids+=($!)
service=${pids[-1]}
wait_for_log "$scratch/service.log" "klaar-bewijs voor" "$service"
sleep 1 # a warning would follow at once
grep -q "klaar-bewijs voor $scratch/spool: lease (elk bestand)" "$scratch/service.log" ||
  { cat "$scratch/service.log" >&2; fail "the service does not say it proves files finished by a lease"; }
grep -q waarschuwing "$scratch/service.log" && { cat "$scratch/service.log" >&2; fail "the service warns"; }
grep -q XDG_RUNTIME_DIR "$scratch/service.log" && { cat "$scratch/service.log" >&2; fail "XDG_RUNTIME_DIR warning"; }
write_slowly "$scratch/spool/SP0003.TXT" "after the start: $first"$'\r\n' "$second"$'\r\n\f' &
late=$!
wait "$early" "$late"
for ((i = 0; i < 600; i++)); do
  [[ -z $(ls -A "$scratch/spool") && $(jobs_with "$second" | wc -l) -ge 2 ]] && break
  sleep 0.1
done
sleep 3 # a second print of either file would come within a cycle or two
for start in "before the start: " "after the start: "; do
  jobs=$(jobs_with "$start$first")
  [[ $(wc -l <<<"$jobs") -eq 1 && -n $jobs ]] ||
    { cat "$scratch/service.log" >&2; fail "\"$start\" printed $(wc -l <<<"$jobs") times: $jobs"; }
  [[ $(cat "$jobs") == "$start$first"$'\r\n'"$second"$'\r\n\f' ]] || fail "\"$start\" printed other bytes: $(cat "$jobs")"
done
[[ -z $(ls -A "$scratch/spool") ]] || fail "files stayed in the spool folder: $(ls -A "$scratch/spool")"
stop_run "$service" "$scratch/service.log"
[[ -s $state/Quillmar-geschiedenis.jsonl ]] || fail "the service kept no history in its state folder"
[[ $(md5sum <"$etc/Quillmar.ini") == "$settings_sum" ]] || fail "the service rewrote its settings file"
[[ -z $(ls -A "$etc" | grep -v '^Quillmar.ini$\|^factuur.qrl$') ]] ||
  fail "the service wrote state beside its settings: $(ls -A "$etc")"

# --- Nothing was written into the installed tree by either run. ---
written=$(find "$root" -newer "$scratch/before-runs")
[[ -z $written ]] || fail "written beside the installed program: $written"
echo "package $(basename "$deb") installs, passes lintian and prints as its service"
