# Sourced by the test scripts that run Windows programs under Wine.
#
# rimuovi_lavoro DIR: removes a work directory at the end of a run. Wine's
# server outlives the programs it ran and may still be writing into the
# prefix while rm walks it, so it is stopped and waited for first. A
# directory that still cannot be removed is reported, never turned into a
# failed run: every check has already passed or failed by then.
rimuovi_lavoro() {
  local dir=$1
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -d "$dir/wineprefix" ] && command -v wineserver >/dev/null 2>&1; then
    WINEPREFIX=$dir/wineprefix timeout 30 wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$dir/wineprefix timeout 30 wineserver -w >/dev/null 2>&1 || true
  fi
  local tentativo
  for tentativo in 1 2 3; do
    rm -rf "$dir" 2>/dev/null && return 0
    sleep 1
  done
  echo "warning: could not remove $dir" >&2
  return 0
}
