#!/bin/sh
# The site of one build: the game's three parts gzip-compressed, the page, the manifest, the
# icons and the service worker, with the build's name (a hash of all the rest) written into
# the page and the worker.
#   make_site.sh BIN_DIR SOURCE_DIR ICON_DIR SITE_DIR MAKER_DIR
set -eu
bin=$1 src=$2 icons=$3 site=$4 maker=$5
for f in quadrello.js quadrello.wasm quadrello.data; do
  gzip -9 -n -c "$bin/$f" > "$site/$f.gz"
done
cp "$src/manifest.webmanifest" "$site/manifest.webmanifest"
cp "$src/packs.js" "$site/packs.js"
# The pack maker: its module as it is (small), its scripts with the build's name.
cp "$bin/packer.js" "$bin/packer.wasm" "$site/"
for size in 192 512; do
  cp "$icons/${size}x${size}/apps/quadrello.png" "$site/icon-$size.png"
done
build=$(cat "$site"/*.gz "$site/manifest.webmanifest" "$site"/icon-*.png "$src/shell.html" \
          "$src/packs.js" "$src/sw.js" "$site/packer.js" "$site/packer.wasm" "$maker"/packer-*.js \
          | sha256sum | cut -c1-16)
sed "s/@QUADRELLO_BUILD@/$build/g" "$src/sw.js" > "$site/sw.js.tmp"
sed "s/@QUADRELLO_BUILD@/$build/g" "$src/shell.html" > "$site/index.html.tmp"
for f in packer-page.js packer-worker.js; do
  sed "s/@QUADRELLO_BUILD@/$build/g" "$maker/$f" > "$site/$f"
done
mv "$site/sw.js.tmp" "$site/sw.js"
mv "$site/index.html.tmp" "$site/index.html"
