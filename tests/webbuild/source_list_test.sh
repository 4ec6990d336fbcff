#!/usr/bin/env bash
# scripts/build-web fetches Debian's source packages through a private list made from the machine's
# own Debian entries. Each case gives apt other source files (APT_CONFIG) that name this machine's
# Debian archives (their lists are already fetched, so apt knows their Origin) beside an archive
# whose Release file says another origin, and checks the list written: the Debian entries only, deb
# turned into deb-src, their options kept, comments dropped; no Debian entry at all is an error
# that says so.
#   source_list_test.sh SOURCE_DIR
# Skips (77) where apt has no Debian lists.
set -euo pipefail
source_dir=$1
command -v apt-get >/dev/null || { echo "no apt-get: skipped"; exit 77; }
# This machine's Debian archives, as apt knows them: REPO_URI RELEASE COMPONENT.
mapfile -t archives < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
  'Origin: Debian' 'Target-Of: deb' | sort -u)
[ "${#archives[@]}" -ge 2 ] || { echo "fewer than two Debian lists in apt's state: skipped"; exit 77; }
read -r uri1 release1 component1 <<<"${archives[0]}"
read -r uri2 release2 component2 <<<"${archives[1]}"
other="http://example.invalid/none"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# apt's lists: the machine's, and those of the other archive (a Release file and an empty index).
eval "$(apt-config shell machine_lists Dir::State::Lists/d)"
lists="$work/lists"
mkdir -p "$lists"
for file in "${machine_lists%/}"/*; do
  if [ -f "$file" ] && [ "$(basename "$file")" != lock ]; then ln -s "$file" "$lists/"; fi
done
cat >"$lists/example.invalid_none_dists_stable_Release" <<EOF
Origin: Example
Suite: stable
Codename: stable
Components: main
Date: Sat, 02 Jan 2027 00:00:00 UTC
EOF
: >"$lists/example.invalid_none_dists_stable_main_binary-$(dpkg --print-architecture)_Packages"

# run_case NAME: writes the list from $work/NAME/sources.list and $work/NAME/parts/ into
# $work/NAME/out; its status and messages go to $work/NAME/status and $work/NAME/log.
run_case() {
  local dir="$work/$1"
  printf 'Dir::Etc::SourceList "%s";\nDir::Etc::SourceParts "%s";\nDir::State::Lists "%s";\n' \
    "$dir/sources.list" "$dir/parts" "$lists" >"$dir/apt.conf"
  local code=0
  APT_CONFIG="$dir/apt.conf" "$source_dir/scripts/build-web" --source-list "$dir/out" >"$dir/log" 2>&1 || code=$?
  echo "$code" >"$dir/status"
}

expect_file() {
  local name=$1 file=$2 expected=$3
  if ! diff <(printf '%s' "$expected") "$work/$name/out/$file" >"$work/$name/diff" 2>&1; then
    echo "$name: $file differs from what was expected:"
    cat "$work/$name/diff"
    status=1
  fi
}

# Both formats at once: a one-line list with comments and the other archive, and deb822 stanzas
# after a comment paragraph (apt does not count it), the other archive's first.
mkdir -p "$work/mixed/parts"
cat >"$work/mixed/sources.list" <<EOF
# Debian

deb [signed-by=$keyring] $uri1 $release1 $component1
deb $other stable main
EOF
cat >"$work/mixed/parts/machine.sources" <<EOF
# A comment paragraph
# of two lines

Types: deb
URIs: $other
Suites: stable
Components: main

types: deb deb-src
# a comment inside the stanza
URIs: $uri2
Suites: $release2
Components: $component2
Signed-By: $keyring
EOF
run_case mixed
if [ "$(cat "$work/mixed/status")" != 0 ]; then
  echo "mixed: failed:"
  cat "$work/mixed/log"
  status=1
else
  expect_file mixed debian.list "deb-src [signed-by=$keyring] $uri1 $release1 $component1
"
  expect_file mixed debian.sources "Types: deb-src
URIs: $uri2
Suites: $release2
Components: $component2
Signed-By: $keyring

"
fi

# Only the other archive: an error that names the cause, and no list.
mkdir -p "$work/none/parts"
echo "deb $other stable main" >"$work/none/sources.list"
run_case none
if [ "$(cat "$work/none/status")" = 0 ] || ! grep -q "name no Debian archive" "$work/none/log" ||
  [ -e "$work/none/out" ]; then
  echo "none: expected the error about no Debian archive and no list, got status $(cat "$work/none/status"):"
  cat "$work/none/log"
  status=1
fi
[ $status != 0 ] || echo "the private source list holds the machine's Debian entries only"
exit $status
