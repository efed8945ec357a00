#!/usr/bin/env bash
# FileManagerE2E.sh BUILD_DIR WORK MANAGER
# Installs the build into WORK/stage and, under a private X server, picks "Convert to PNG" from a
# real file manager's context menu on an image whose name holds spaces, quotes, '%', '$' and '`';
# passes when the PNG appears beside it. MANAGER: pcmanfm, caja, nemo, thunar, or nautilus (whose scripts
# are run the way Nautilus runs them: in the folder, with the selected names as arguments).
set -euo pipefail
build=$1 work=$2 manager=$3

# Everything the run needs is checked first, so a machine that lacks a package fails at once with
# its name instead of after a minute of waiting for a menu entry that cannot appear.
missing=()
need_command() { command -v "$1" >/dev/null || missing+=("$2 (for $1)"); }
need_file() { compgen -G "$1" >/dev/null || missing+=("$2 (for $1)"); }
need_command identify imagemagick
case $manager in
  nautilus) ;;
  *) need_command Xvfb xvfb; need_command xdotool xdotool; need_command import imagemagick ;;
esac
case $manager in
  pcmanfm)
    need_command pcmanfm pcmanfm
    # pcmanfm shows file-manager actions only through this module.
    need_file '/usr/lib/*/libfm/modules/gtk-menu-actions.so' libfm-modules ;;
  caja)
    need_command caja caja
    need_file '/usr/lib/*/caja/extensions-2.0/libcaja-actions-menu.so' caja-actions
    need_command dbus-run-session dbus-daemon ;;
  nemo | thunar) need_command "$manager" "$manager"; need_command dbus-run-session dbus-daemon ;;
esac
if [ ${#missing[@]} -gt 0 ]; then
  printf 'missing package: %s\n' "${missing[@]}"
  echo "scripts/install-deps.sh installs them"
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/home" "$work/pics"
# Installed where it runs (no DESTDIR): the entries name the installed program by its path.
cmake --install "$build" --prefix "$work/stage/usr" >/dev/null

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_DIRS="$work/stage/usr/share:/usr/share"
# The prefix's bin/ is not on PATH: every entry must reach the program by its path.
export QT_QPA_PLATFORM=offscreen
ornifex=$work/stage/usr/bin/ornifex
unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS

name='it'\''s "100%" a $HOME `test`.jpg'
png="$work/pics/${name%.jpg}.png"
"$work/stage/usr/lib/ornifex/vendor/magick" -size 64x48 xc:orange "$work/pics/$name"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  # The automatic window stays open after converting; it is ours when it names our folder.
  pkill -f -- "$work/pics/" 2>/dev/null || true
}
trap cleanup EXIT

wait_for_png() {
  for _ in $(seq 150); do
    [ -s "$png" ] && return 0
    sleep 0.1
  done
  return 1
}

converted() {
  local size
  size=$(identify -format '%m %wx%h' "$png")
  [ "$size" = "PNG 64x48" ] || { echo "the output is $size, not a 64x48 PNG"; exit 1; }
  echo "converted from $manager: $png"
}

if [ "$manager" = nautilus ]; then
  "$ornifex" --install-file-manager-actions
  setsid bash -c 'cd "$1" && exec "$2" "$3"' - "$work/pics" \
    "$XDG_DATA_HOME/nautilus/scripts/Convert with Ornifex/Convert to PNG" "$name" >"$work/$manager.log" 2>&1 &
  pids+=($!)
  wait_for_png || { echo "the Nautilus script made no PNG"; exit 1; }
  converted
  exit 0
fi

exec 3>"$work/display"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# Keys from the menu's end: the entries that depend on installed programs come first in each menu.
case $manager in
  pcmanfm)
    # Above Properties, in the order the folder lists its files.
    title='^pics$' keys=(Up)
    mapfile -t listed < <(ls -U "$work/stage/usr/share/file-manager/actions")
    for ((i = ${#listed[@]} - 1; i >= 0; i--)); do
      keys+=(Up)
      [ "${listed[i]}" = ornifex-convert-to-png.desktop ] && break
    done
    keys+=(Return) ;;
  caja)
    # caja lists its actions in the order of a folder walk unless asked to sort them by name.
    mkdir -p "$XDG_CONFIG_HOME/caja-actions"
    printf '[runtime]\nitems-list-order-mode=AscendingOrder\n' >"$XDG_CONFIG_HOME/caja-actions/caja-actions.conf"
    # Opening the submenu selects its first entry.
    title='^pics$' keys=(Up Up Right)
    mapfile -t names < <(sed -n 's/^Name=//p' "$work/stage/usr/share/file-manager/actions"/*.desktop | LC_ALL=C sort)
    for entry in "${names[@]}"; do
      [ "$entry" = "Convert to PNG" ] && break
      keys+=(Down)
    done
    keys+=(Return) ;;
  thunar) title='^pics - Thunar$' keys=(Up Up Right Down Return); "$ornifex" --install-file-manager-actions ;;
  nemo) title='^pics$' keys=(Up Up Up Up Up Up Up Up Up Up Up Return) ;;
  *) echo "unknown file manager $manager"; exit 2 ;;
esac
case $manager in
  pcmanfm) setsid pcmanfm "$work/pics" >"$work/$manager.log" 2>&1 & ;;
  *) setsid dbus-run-session -- "$manager" "$work/pics" >"$work/$manager.log" 2>&1 & ;;
esac
pids+=($!)

window=$(timeout 60 xdotool search --sync --onlyvisible --name "$title" | head -1)
# A menu can miss a key while it maps; each try starts from a closed menu.
for attempt in 1 2 3; do
  xdotool key --clearmodifiers Escape Escape
  xdotool windowfocus --sync "$window" sleep 0.5 key ctrl+a sleep 0.5 key shift+F10 sleep 1
  for key in "${keys[@]}"; do xdotool key "$key" sleep 0.3; done
  if wait_for_png; then
    converted
    exit 0
  fi
  echo "try $attempt: no PNG yet"
done
import -window root "$work/screen.png" 2>/dev/null || true
echo "no PNG after choosing Convert to PNG in $manager; the screen is in $work/screen.png"
exit 1
