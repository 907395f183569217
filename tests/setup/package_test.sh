#!/usr/bin/env bash
# The Debian package: its contents, its menu entries with their icon, its dependencies, an
# install, the installed main program reaching its sign-in, and the removal. Needs root for dpkg
# (skipped otherwise).
set -euo pipefail
build="$1"
[ "$(id -u)" -eq 0 ] || { echo "needs root for dpkg: skipped"; exit 77; }
if dpkg-query -W -f='${Status}' zelvar 2>/dev/null | grep -q "install ok installed"; then
  echo "a zelvar package is already installed here: skipped"; exit 77
fi
work=$(mktemp -d)
trap 'dpkg -r zelvar >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/zelvar_*.deb)

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for p in Zelvar Strelm Halvick Orlimb Setup; do
  grep -qx "./usr/bin/$p" <<<"$contents" || { echo "missing program $p"; exit 1; }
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
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libqt6charts6 libqt6serialport6 libsqlite3-0 libpq5 zlib1g libxlsxwriter4; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done

dpkg -i "$deb" >/dev/null
# Started in an empty folder it makes the default database and waits at its sign-in window.
mkdir "$work/home"
( cd "$work/home" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    QT_QPA_PLATFORM=offscreen exec /usr/bin/Zelvar ) &
pid=$!
for _ in $(seq 1 100); do
  [ -f "$work/home/data/zelvar.sqlite" ] && break
  sleep 0.1
done
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "the installed Zelvar ended before its sign-in"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true
[ -f "$work/home/data/zelvar.sqlite" ] || { echo "no default database made"; exit 1; }

dpkg -r zelvar >/dev/null
[ ! -e /usr/bin/Zelvar ] || { echo "dpkg -r left /usr/bin/Zelvar"; exit 1; }
echo "package ok"
