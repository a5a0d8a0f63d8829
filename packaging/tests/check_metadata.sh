#!/usr/bin/env bash
# check_metadata.sh CMAKE BUILD_DIR VERSION RELEASE
# Installs the build into a throw-away /usr tree and checks the metadata that
# desktops and Debian read from it: the AppStream file validates (alone and
# against the installed desktop entry), names the program as the menu entry
# does and lists VERSION as its newest release; the copyright file is in
# Debian's machine-readable format with a text for every licence it names; the
# package changelog parses and its newest entry is VERSION-RELEASE.
set -euo pipefail
. "$(dirname "$0")/common.sh"
cmake=$1 build=$2 version=$3 release=$4

need_tool appstreamcli appstream
need_tool dpkg-parsechangelog dpkg-dev
# The Debian modules belong to Debian's own interpreter.
python=/usr/bin/python3
"$python" -c 'import debian.copyright' 2>/dev/null || skip "the Python module debian is not installed (package python3-debian)"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
usr=$stage/usr
"$cmake" --install "$build" --prefix "$usr" >"$stage/install.log" 2>&1 \
  || { cat "$stage/install.log" >&2; fail "cmake --install failed"; }

# --- AppStream
metainfos=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "expected one metainfo file, found: ${metainfos[*]}"
metainfo=${metainfos[0]}
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects $metainfo"
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree rejects the installed tree"

# One line each: id, launchable desktop id, name, summary, newest release,
# screenshot image.
mapfile -t meta < <("$python" - "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def text(path):
    node = root.find(path)
    return "" if node is None or node.text is None else node.text.strip()
releases = [r.get("version", "") for r in root.findall("releases/release")]
print(text("id"))
print(text("launchable[@type='desktop-id']"))
print(text("name"))
print(text("summary"))
print(releases[0] if releases else "")
print(text("screenshots/screenshot[@type='default']/image"))
PY
)
[ "${meta[0]}.metainfo.xml" = "$(basename "$metainfo")" ] || fail "$(basename "$metainfo") does not carry the component id '${meta[0]}' as its name"
entry=$usr/share/applications/${meta[1]}
[ -f "$entry" ] || fail "the metainfo launches '${meta[1]}', which is not installed"
[ "${meta[2]}" = "$(desktop_key "$entry" Name)" ] || fail "metainfo name '${meta[2]}' differs from the menu entry's '$(desktop_key "$entry" Name)'"
[ "${meta[3]}" = "$(desktop_key "$entry" Comment)" ] || fail "metainfo summary '${meta[3]}' differs from the menu entry's comment '$(desktop_key "$entry" Comment)'"
[ "${meta[4]}" = "$version" ] || fail "the metainfo's newest release is '${meta[4]}', the program is $version"
[[ "${meta[5]}" =~ ^https://[^/]+/.+\.png$ ]] || fail "the default screenshot is not an https address of a PNG: '${meta[5]}'"

# --- copyright
copyright=$usr/share/doc/newspaper-cost/copyright
"$python" - "$copyright" <<'PY' || fail "$copyright is not a valid machine-readable copyright file"
import sys
from debian import copyright
with open(sys.argv[1], encoding="utf-8") as f:
    c = copyright.Copyright(f, strict=True)
if not c.header.known_format():
    sys.exit(f"unknown Format: {c.header.format}")
texts = {p.license.synopsis for p in c.all_license_paragraphs() if p.license.text}
files = list(c.all_files_paragraphs())
if not any("*" in p.files for p in files):
    sys.exit("no Files paragraph covers every file (Files: *)")
for p in files:
    if not p.copyright:
        sys.exit(f"Files: {' '.join(p.files)} names no copyright holder")
    if not p.license.text and p.license.synopsis not in texts:
        sys.exit(f"licence {p.license.synopsis!r} of Files: {' '.join(p.files)} has no text")
PY

# --- changelog
changelog=$usr/share/doc/newspaper-cost/changelog.Debian.gz
gzip -t "$changelog" || fail "$changelog is not a gzip file"
gzip -dc "$changelog" >"$stage/changelog"
top=$(dpkg-parsechangelog -l "$stage/changelog" -S Source)/$(dpkg-parsechangelog -l "$stage/changelog" -S Version)
[ "$top" = "newspaper-cost/$version-$release" ] || fail "the changelog's newest entry is $top, the package is newspaper-cost/$version-$release"
echo "metadata checked: ${meta[0]}, release $version, package $version-$release"
