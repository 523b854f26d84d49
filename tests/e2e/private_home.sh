# Sourced by the scripts that run the real program: use_private_home WORK points every per-user
# folder the program and its libraries use (home, configuration, data, cache, state, runtime,
# pictures) into WORK/home, so that a run never reads or writes the files of whoever started
# it. The program remembers its last folder in the configuration, and a run that used the real
# one once left the user's settings pointing into a build folder.
use_private_home() {
  local home=$1/home
  mkdir -p "$home/.config" "$home/Pictures"
  mkdir -m 700 -p "$home/runtime"
  export HOME=$home
  export XDG_CONFIG_HOME=$home/.config
  export XDG_DATA_HOME=$home/.local/share
  export XDG_STATE_HOME=$home/.local/state
  export XDG_CACHE_HOME=$home/.cache
  export XDG_RUNTIME_DIR=$home/runtime
  # Where the desktop says the pictures go.
  echo 'XDG_PICTURES_DIR="$HOME/Pictures"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
}

# fresh_private_home WORK: WORK emptied, then made the private home as above, so that nothing a
# previous run left there decides this one.
fresh_private_home() {
  rm -rf "$1"
  mkdir -p "$1"
  use_private_home "$1"
}
