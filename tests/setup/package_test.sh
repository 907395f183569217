#!/usr/bin/env bash
# The Debian package: its contents, its menu entries with their icon, its dependencies, Debian's
# own checks of its entries and of the package, an install, the main program's menu entry reaching
# its sign-in, and the removal. Needs root for dpkg (skipped otherwise); desktop-file-validate and
# lintian come from scripts/install-deps.
set -euo pipefail
build="$1"
[ "$(id -u)" -eq 0 ] || { echo "needs root for dpkg: skipped"; exit 77; }
if dpkg-query -W -f='${Status}' zelvar 2>/dev/null | grep -q "install ok installed"; then
  echo "a zelvar package is already installed here: skipped"; exit 77
fi
for tool in desktop-file-validate lintian; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps"; exit 1; }
done
work=$(mktemp -d)
trap 'dpkg -r zelvar >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/zelvar_*.deb)

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for p in Zelvar Strelm Halvick Orlimb Setup; do
  grep -qx "./usr/bin/$p" <<<"$contents" || { echo "missing program $p"; exit 1; }
  grep -qx "./usr/share/man/man1/$p.1.gz" <<<"$contents" || { echo "missing manual page of $p"; exit 1; }
done
for d in zelvar strelm halvick orlimb setup; do
  grep -qx "./usr/share/applications/$d.desktop" <<<"$contents" || { echo "missing entry $d"; exit 1; }
done
# Every menu entry shows the package's own icon, not a generic one.
icon=./usr/share/icons/hicolor/scalable/apps/zelvar.svg
grep -qx "$icon" <<<"$contents" || { echo "missing icon $icon"; exit 1; }
dpkg-deb -x "$deb" "$work/files"
grep -q "<svg" "$work/files/$icon" || { echo "the icon is no SVG picture"; exit 1; }
for d in zelvar strelm halvick orlimb setup; do
  grep -qx "Icon=zelvar" "$work/files/usr/share/applications/$d.desktop" \
    || { echo "entry $d names no icon"; exit 1; }
done
# Computed from the programs' links, the C and C++ libraries too, with their lowest versions.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libqt6charts6 libqt6serialport6 libsqlite3-0 libpq5 zlib1g libxlsxwriter4 \
    "libc6 (>=" "libstdc++6 (>=" qt6-qpa-plugins fonts-noto-cjk; do
  grep -qF "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
for f in copyright changelog.Debian.gz; do
  grep -qx "./usr/share/doc/zelvar/$f" <<<"$contents" || { echo "missing /usr/share/doc/zelvar/$f"; exit 1; }
done
# One maker's name everywhere: the package's copyright and contact say the About box's.
grep -q "^Copyright: Zelvar Corp\.$" "$work/files/usr/share/doc/zelvar/copyright" \
  || { echo "the copyright file does not name the maker the About box names"; exit 1; }
grep -qi "^Maintainer: Zelvar Corp\. " <<<"$(dpkg-deb -f "$deb")" \
  || { echo "the package's maintainer is not the maker the About box names"; exit 1; }

# Debian's own checks: every menu entry valid, and no error from lintian. Each entry starts its own
# program through the package's launcher.
for p in Zelvar Strelm Halvick Orlimb Setup; do
  entry="$work/files/usr/share/applications/${p,,}.desktop"
  desktop-file-validate "$entry" || { echo "entry ${p,,} is invalid"; exit 1; }
  grep -qx "Exec=/usr/lib/zelvar/launch $p" "$entry" || { echo "entry ${p,,} does not start $p"; exit 1; }
done
grep -qx "./usr/lib/zelvar/launch" <<<"$contents" || { echo "missing the launcher"; exit 1; }
lintian --fail-on error --tag-display-limit 0 "$deb" \
  || { echo "lintian reports an error on the package"; exit 1; }

dpkg -i "$deb" >/dev/null
# Started by its menu entry for a new user, it makes the user's Zelvar folder, its default database
# there, and waits at its sign-in window.
mkdir "$work/home"
read -ra command < <(sed -n 's/^Exec=//p' /usr/share/applications/zelvar.desktop)
data="$work/home/.local/share/Zelvar/data/zelvar.sqlite"
( cd / && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    QT_QPA_PLATFORM=offscreen exec "${command[@]}" ) &
pid=$!
for _ in $(seq 1 100); do
  [ -f "$data" ] && break
  sleep 0.1
done
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "the installed Zelvar ended before its sign-in"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true
[ -f "$data" ] || { echo "no default database made in the user's Zelvar folder"; exit 1; }

dpkg -r zelvar >/dev/null
[ ! -e /usr/bin/Zelvar ] || { echo "dpkg -r left /usr/bin/Zelvar"; exit 1; }
echo "package ok"
