#!/usr/bin/env bash
# scripts/web.sh [--serve [PORT]] [--no-install]
# Installs what is missing (scripts/deps.sh --web), builds the engine for the
# browser (preset `web`) and the site into one folder of static files,
# build/web/site, and prints that folder's path as its last line. With
# --serve it then serves the folder on 127.0.0.1 with the page's headers and
# prints the address (Ctrl+C stops it). --no-install leaves the packages
# alone (the tests build the site so).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0 install=1 port=0
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1; if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    --no-install) install=0 ;;
    *) echo "usage: scripts/web.sh [--serve [PORT]] [--no-install]" >&2; exit 2 ;;
  esac
  shift
done
[ "$install" = 1 ] && scripts/deps.sh --web
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
site=build/web/site
rm -rf "$site.new"
mkdir -p "$site.new"
cp web/site/* "$site.new/"
cp build/web/web/engine.wasm "$site.new/"
# The program's own icon.
cp ui/resources/newspaper-cost.svg "$site.new/icon.svg"
# The service worker's cache is named by the files it keeps, so a new build
# replaces the offline copy of an old one.
version=$(cat "$site.new"/* | sha256sum | cut -c1-16)
sed -i "s/@SITE_VERSION@/$version/" "$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
path=$(cd "$site" && pwd)
if [ "$serve" = 1 ]; then
  echo "$path"
  exec node web/serve.mjs "$path" "$port"
fi
echo "$path"
