#!/usr/bin/env bash
# Fetches the Nuked OPL3 core from Debian's source package of adplug, through an apt
# configuration of the build's own (the machine's sources with deb-src added), so that the
# system's apt configuration is never touched. Nothing fetched is committed.
#   platform/opl/fetch_core.sh OUTDIR     (leaves OUTDIR/nukedopl.c and OUTDIR/nukedopl.h)
# Every build configuration shares OUTDIR: the files are fetched beside it and put in place in
# one step, so two configurations fetching at once never see half a core.
set -euo pipefail
out="$1"
[ -f "$out/nukedopl.c" ] && [ -f "$out/nukedopl.h" ] && exit 0
mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$out.fetch-XXXXXX")
trap 'rm -rf "$work"' EXIT
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
  "$apt_dir/src"

# The machine's sources, as source indexes.
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
else
  : > "$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  case "$f" in
  *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")" ;;
  *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" \
            > "$apt_dir/sources.list.d/$(basename "$f")" ;;
  esac
done

apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
          -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists"
          -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=root")
# A source without source indexes only warns; what counts is that adplug is found below.
apt-get "${apt_opts[@]}" -qq update || true
(cd "$apt_dir/src" && apt-get "${apt_opts[@]}" -qq --download-only source adplug)

tarball=$(ls "$apt_dir"/src/adplug_*.orig.tar.* | head -n 1)
mkdir -p "$apt_dir/unpacked"
if command -v dpkg-source >/dev/null; then
  # With Debian's patches, as the machine's own libadplug was built.
  dpkg-source --no-check -x "$(ls "$apt_dir"/src/adplug_*.dsc | head -n 1)" \
    "$apt_dir/unpacked/adplug" >/dev/null
else
  tar -xf "$tarball" -C "$apt_dir/unpacked"
fi
c=$(find "$apt_dir/unpacked" -name nukedopl.c | head -n 1)
h=$(find "$apt_dir/unpacked" -name nukedopl.h | head -n 1)
[ -n "$c" ] && [ -n "$h" ] || { echo "nukedopl.c not found in $tarball" >&2; exit 1; }
mkdir -p "$work/core"
cp "$c" "$h" "$work/core"/
# Whoever comes second finds the core in place and keeps it.
mv -T "$work/core" "$out" 2>/dev/null || [ -f "$out/nukedopl.c" ]
echo "Nuked OPL3 core from $(basename "$tarball")"
