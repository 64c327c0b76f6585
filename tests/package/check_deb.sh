#!/usr/bin/env bash
# Checks the .deb in a folder: its files against expected_files.txt, its dependencies, and the
# verdicts of lintian (errors fail, warnings are shown), desktop-file-validate and
# appstreamcli on what it installs.
#   check_deb.sh <folder with the .deb>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
deb=$(ls "$work"/kestrum_*_amd64.deb)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

# Every regular file, as an absolute path; folders follow from them.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort >"$work/files.txt"
if ! diff -u <(LC_ALL=C sort "$here/expected_files.txt") "$work/files.txt"; then
  fail "the package's files differ from expected_files.txt (- expected, + packed)"
fi
# Programs are executable, everything else is not, and root owns all.
while read -r mode owner _ _ _ path; do
  case "$path" in
    */) ;;
    ./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path has mode $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fail "$path has mode $mode" ;;
  esac
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
done < <(dpkg-deb -c "$deb")

# Linked libraries come from dpkg-shlibdeps; what is only opened at run time is named.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for package in libc6 libstdc++6 libqt6widgets6 libcurl4 libfluidsynth3 libsqlite3-0 \
               qt6-qpa-plugins fonts-wqy-microhei timgm6mb-soundfont; do
  grep -Fxq "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

echo "== lintian"
lintian --fail-on error --info "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.txt" || true
if grep -q '^E:' "$work/lintian.txt"; then
  fail "lintian reports errors"
fi
if grep -q '^W:' "$work/lintian.txt"; then
  echo "lintian warnings (shown, not failing):"
  grep '^W:' "$work/lintian.txt"
fi

root="$work/contents"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
echo "== desktop-file-validate"
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $(basename "$entry")"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$root/usr/bin/$program" ] || fail "$(basename "$entry") starts $program, which is not in /usr/bin"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "$(basename "$entry") shows the icon $icon, which the package does not hold"
done
echo "== appstreamcli"
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $(basename "$metainfo")"
  grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$metainfo" ||
    fail "$(basename "$metainfo") does not name the package's version as its release"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "package checks passed"
