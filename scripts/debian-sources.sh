# Debian's source packages, fetched through a private apt source list made from the machine's own
# Debian entries: the functions scripts/build-web and scripts/fuzz share. Source this file with
# `deps` set to the folder that keeps the list, the fetched sources (deps/src) and the logs.
# shellcheck shell=bash

# Source packages through a private list made from the machine's own Debian entries (their deb
# turned into deb-src), so the machine's apt sources stay as they are. apt itself says which entries
# are Debian's (their Release file's Origin) and where each is written: FILE:LINE for one-line
# lists, FILE:STANZA for deb822 .sources files.
debian_entries() {
  apt-get indextargets --format '$(SOURCESENTRY)' 'Origin: Debian' 'Target-Of: deb' | sort -u
}

# Writes the private source list into the folder $1: debian.sources (deb822 stanzas) and
# debian.list (one-line entries).
write_source_list() {
  local dir=$1 entries entry file number
  entries=$(debian_entries)
  if [ -z "$entries" ]; then
    echo "${0##*/}: the machine's apt sources name no Debian archive, so FreeType, libpng and zlib" >&2
    echo "cannot be fetched with apt-get source. Add a Debian entry to /etc/apt/sources.list or" >&2
    echo "/etc/apt/sources.list.d/ and run apt-get update (apt-get indextargets lists none with Origin: Debian)." >&2
    return 1
  fi
  mkdir -p "$dir"
  : >"$dir/debian.sources"
  : >"$dir/debian.list"
  while IFS= read -r entry; do
    file=${entry%:*}
    number=${entry##*:}
    case $file in
      *.sources)
        # The NUMBERth stanza, as apt counts them: paragraphs with more than comments.
        awk -v wanted="$number" 'BEGIN { RS = ""; FS = "\n" }
          { stanza = ""; for (i = 1; i <= NF; i++) if ($i !~ /^[ \t]*#/) stanza = stanza $i "\n" }
          stanza != "" && ++count == wanted { print stanza }' "$file" |
          sed -E 's/^[Tt][Yy][Pp][Ee][Ss]:.*/Types: deb-src/' >>"$dir/debian.sources" ;;
      *)
        sed -n "${number}p" "$file" | sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' >>"$dir/debian.list" ;;
    esac
  done <<<"$entries"
}

source_list_ready=
apt_options=()
prepare_source_list() {
  [ -z "$source_list_ready" ] || return 0
  local lists="$deps/apt/lists"
  write_source_list "$deps/apt/sources.new"
  # A list that differs from the last one (the machine's sources changed) is fetched afresh.
  if ! diff -rq "$deps/apt/sources.new" "$deps/apt/sources" >/dev/null 2>&1; then
    rm -rf "$deps/apt/sources" "$lists" "$deps/apt/updated" "$deps/apt/sources.list"
    mv "$deps/apt/sources.new" "$deps/apt/sources"
  else
    rm -rf "$deps/apt/sources.new"
  fi
  mkdir -p "$lists/partial"
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$deps/apt/sources"
    -o Dir::State::Lists="$lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root -qq)
  [ -e "$deps/apt/updated" ] || { apt-get "${apt_options[@]}" update && touch "$deps/apt/updated"; }
  source_list_ready=1
}

# Fetches a source package into deps/src once; source_dir says where it lies.
fetch_source() {
  local package=$1
  ls "$deps/src/$package"-*/ >/dev/null 2>&1 && return 0
  prepare_source_list
  (cd "$deps/src" && apt-get "${apt_options[@]}" source "$package" >/dev/null)
}
source_dir() {
  ls -d "$deps/src/$1"-*/ | head -n 1
}

# Runs a command with its output in a log, shown only when it fails.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

