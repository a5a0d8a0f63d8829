#!/usr/bin/env bash
# check_deb.sh CPACK BUILD_DIR OUT_DIR "FILES"
# Builds the Debian package of the build with CPack into OUT_DIR and checks
# its control fields and contents (exactly FILES below /usr, owned by root),
# then installs it with dpkg into a throw-away root with its own package
# database, starts the installed program there and removes the package
# again, which must leave no file behind. The real system is not touched.
set -euo pipefail
. "$(dirname "$0")/common.sh"
cpack=$1 build=$2 out=$3 files=$4

need_tool dpkg-deb dpkg
need_tool dpkg-shlibdeps dpkg-dev
need_tool desktop-file-validate desktop-file-utils
need_tool file file

deb=$(build_deb "$cpack" "$build" "$out")
echo "built $deb"

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = newspaper-cost ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Version)" =~ ^[0-9]+\.[0-9]+\.[0-9]+-[0-9]+$ ]] || fail "Version is '$(field Version)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)', not 'Name <address>'"
description=$(field Description)
[ "$(sed -n '2,$p' <<<"$description" | wc -l)" -ge 1 ] || fail "Description has no long text: '$description'"
depends=$(field Depends)
depends_names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
# Debian 12 names; dpkg-shlibdeps finds the first four from the program, the
# program opens everything through xdg-open (xdg-utils).
for package in libc6 libstdc++6 libqt6core6 libqt6widgets6 fonts-liberation2 qt6-translations-l10n xdg-utils; do
  grep -qxF -- "$package" <<<"$depends_names" || fail "Depends lacks $package: $depends"
done

# --- contents: tar listing "mode owner/group size date time path"
listing=$(dpkg-deb -c "$deb")
outside=$(awk '{print $6}' <<<"$listing" | grep -Ev '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
foreign=$(awk '$2 != "root/root" {print $6 " " $2}' <<<"$listing")
[ -z "$foreign" ] || fail "not owned by root: $foreign"
compare_lists "packaged files" "$(tr ' ' '\n' <<<"$files" | sed 's|^|usr/|')" \
  "$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./||')"
awk '$6 == "./usr/bin/newspaper-cost" {print $1}' <<<"$listing" | grep -qx -- '-rwxr-xr-x' \
  || fail "usr/bin/newspaper-cost is not mode 755: $(grep 'usr/bin/newspaper-cost' <<<"$listing")"

# --- install and remove in a throw-away root
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  # The root holds no other packages, so the dependencies are not there.
  dpkg_root=(dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless)
  "${dpkg_root[@]}" --install "$deb" >"$root/dpkg.log" 2>&1 \
    || { cat "$root/dpkg.log" >&2; fail "dpkg --install into $root failed"; }
  dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' newspaper-cost | grep -qx 'install ok installed' \
    || fail "dpkg does not record newspaper-cost as installed in $root"
else
  echo "not root: unpacking with dpkg-deb -x only, no install and removal through dpkg"
  dpkg-deb -x "$deb" "$root"
fi

check_desktop_entry "$root/usr"
check_starts "$root/usr/bin/newspaper-cost"

if [ "$(id -u)" -eq 0 ]; then
  "${dpkg_root[@]}" --purge newspaper-cost >>"$root/dpkg.log" 2>&1 \
    || { cat "$root/dpkg.log" >&2; fail "dpkg --purge in $root failed"; }
  left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o ! -type d -print | grep -v '^\./dpkg\.log$' || true)
  [ -z "$left" ] || fail "removing the package left files behind: $left"
  [ -z "$(find "$root/usr" -mindepth 1 2>/dev/null)" ] || fail "removing the package left folders behind: $(find "$root/usr" -mindepth 1)"
  echo "installed into $root, started, and purged cleanly"
fi
