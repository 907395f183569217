#!/usr/bin/env bash
# The widget-link check on hand-made link lists: a rules library that reaches the widget module,
# directly or through another library, fails it by name; windows libraries ("...ui") pass; an
# empty list (a walk that found nothing) fails rather than passing unseen.
set -uo pipefail
check="$1/scripts/check-widget-links"
dir=$(mktemp -d /tmp/zelvar-widgetlinks.XXXXXX)
trap 'rm -rf "$dir"' EXIT
failed=0

# expect <case> <0 = passes, 1 = fails> <text the output must hold, or empty> <list>
expect() {
  printf '%s' "$4" >"$dir/list"
  out=$(bash "$check" "$dir/list" 2>&1)
  rc=$?
  if [ "$2" = 0 ] && [ $rc -ne 0 ]; then
    echo "$1: failed but should pass: $out"; failed=1
  elif [ "$2" = 1 ] && [ $rc -eq 0 ]; then
    echo "$1: passed but should fail"; failed=1
  elif [ -n "$3" ] && ! grep -qF -- "$3" <<<"$out"; then
    echo "$1: output lacks \"$3\": $out"; failed=1
  fi
}

clean='zelvar_text: Qt6::Core
zelvar_core: zelvar_db;zelvar_text;Qt6::Core
zelvar_ui: zelvar_db;Qt6::Widgets;Qt6::Gui;Qt6::Core
zelvar_coreui: zelvar_core;zelvar_ui;Qt6::Widgets;Qt6::Core
'
expect "a tree whose windows are in ui libraries" 0 "" "$clean"
expect "a rules library linking the widget module" 1 \
  "zelvar_planted holds no windows but reaches Qt6::Widgets" \
  "${clean}zelvar_planted: zelvar_core;Qt6::Widgets
"
expect "a rules library reaching it through a windows library" 1 "zelvar_planted" \
  "${clean}zelvar_planted: zelvar_core;zelvar_coreui;zelvar_ui;Qt6::Widgets;Qt6::Core
"
expect "the versionless name of the module" 1 "reaches Qt::Widgets" \
  "${clean}zelvar_planted: Qt::Widgets
"
expect "a name that only contains ui" 1 "zelvar_uiprompts" \
  "${clean}zelvar_uiprompts: Qt6::Widgets
"
expect "a library named after a widget-like module" 0 "" \
  "${clean}zelvar_devices: Qt6::SerialPort;Qt6::Core
"
expect "an empty list" 1 "no library" ""
exit $failed
