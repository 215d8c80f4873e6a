#!/usr/bin/env bash
# Runs the package's maintainer scripts as dpkg would, with the system's commands that they
# call (user creation, systemd's helpers) replaced by stand-ins that note their arguments:
# the real ones would change this machine. Checks that the service's user is made only where
# it is missing, that removal stops and masks the unit, and that purge forgets the unit and
# removes the service's state (below DPKG_ROOT).
#   maintainer-scripts-test.sh CONTROL_FOLDER
set -euo pipefail
control=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-scripts.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL (maintainer scripts): $*" >&2
  exit 1
}

# The stand-ins: each notes "name arguments" in calls; getent knows what known lists.
stubs=$work/bin
mkdir -p "$stubs"
for command in systemd-sysusers groupadd useradd deb-systemd-helper deb-systemd-invoke systemctl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$command" "$work" >"$stubs/$command"
done
printf '#!/bin/sh\ngrep -qx "$1 $2" "%s/known"\n' "$work" >"$stubs/getent"
for command in rm rmdir grep; do
  ln -s "$(command -v "$command")" "$stubs/$command"
done
chmod +x "$stubs"/*

# run SCRIPT ARGUMENTS...: the script with the stand-ins only, in a fresh record.
run() {
  : >"$work/calls"
  env -i PATH="$stubs" DPKG_ROOT="$work/root" /bin/sh -e "$control/$1" "${@:2}" || fail "$1 $* failed"
}
calls() { cat "$work/calls"; }

# The user: through systemd-sysusers where there is one, else by hand, each part only when
# missing (a group left behind by an earlier installation made useradd --user-group fail).
: >"$work/known"
run postinst configure
grep -qx "systemd-sysusers --root=$work/root quillmar.conf" "$work/calls" || fail "postinst did not run systemd-sysusers: $(calls)"
rm "$stubs/systemd-sysusers"
for known in "" "group quillmar" $'group quillmar\npasswd quillmar'; do
  printf '%s\n' "$known" >"$work/known"
  run postinst configure
  made=$(grep -c '^groupadd\|^useradd' "$work/calls" || true)
  case $known in
    "") expected=2 ;;
    "group quillmar") expected=1 ;;
    *) expected=0 ;;
  esac
  [[ $made -eq $expected ]] || fail "with \"${known//$'\n'/, }\" known, postinst made $made: $(calls)"
  if grep -q '^useradd' "$work/calls"; then
    grep -q '^useradd --system --gid quillmar ' "$work/calls" || fail "useradd without the group: $(calls)"
  fi
done
grep -q "^deb-systemd-helper update-state quillmar.service" "$work/calls" || fail "postinst keeps no unit state: $(calls)"

# An upgrade restarts a running service (systemd runs here only when /run/systemd/system is).
run prerm upgrade 1.6.0
grep -q 'deb-systemd-invoke stop' "$work/calls" && fail "prerm stops the service on an upgrade: $(calls)"

# Removal masks the unit; purge forgets its links and removes the state, not the settings.
mkdir -p "$work/root/var/lib/quillmar" "$work/root/etc/quillmar"
echo '{}' >"$work/root/var/lib/quillmar/Quillmar-geschiedenis.jsonl"
echo '[Algemeen]' >"$work/root/etc/quillmar/Quillmar.ini"
run postrm remove
grep -qx 'deb-systemd-helper mask quillmar.service' "$work/calls" || fail "postrm remove does not mask: $(calls)"
[[ -d $work/root/var/lib/quillmar ]] || fail "remove (without purge) removed the state"
run postrm purge
grep -qx 'deb-systemd-helper purge quillmar.service' "$work/calls" || fail "postrm purge does not purge: $(calls)"
[[ ! -e $work/root/var/lib/quillmar ]] || fail "purge left the service's state"
[[ -f $work/root/etc/quillmar/Quillmar.ini ]] || fail "purge removed the administrator's settings"
echo "maintainer scripts behave"
