#!/usr/bin/env bash
# scripts/compare-button-faces.sh LINUX_LOOKS WINDOWS_LOOKS
# The styled buttons' faces drawn by the Linux build and by the Windows build
# (under Wine), as widgets.Looks.* writes them: every face at 100 %, caption
# included, and every face without its caption at 200 % must be the same
# pixel for pixel. At 200 % the caption is drawn by the platform at the
# screen's resolution, so those faces are only listed with their count of
# differing pixels. Fails when a face is missing on either side.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/compare-button-faces.sh LINUX_LOOKS WINDOWS_LOOKS" >&2; exit 2; }
linux=$1
windows=$2
command -v compare >/dev/null || { echo "compare-button-faces: ImageMagick's compare is missing" >&2; exit 2; }

shopt -s nullglob
faces=("$linux"/*.png)
[ ${#faces[@]} -gt 0 ] || { echo "compare-button-faces: no faces in $linux" >&2; exit 1; }
[ "$(find "$windows" -maxdepth 1 -name '*.png' | wc -l)" -eq ${#faces[@]} ] || {
  echo "compare-button-faces: $linux and $windows hold different numbers of faces" >&2
  exit 1
}

checked=0
failed=0
for face in "${faces[@]}"; do
  name=$(basename "$face")
  other=$windows/$name
  [ -f "$other" ] || { echo "missing on Windows: $name" >&2; failed=$((failed + 1)); continue; }
  # compare prints the number of differing pixels (AE) and exits 1 when
  # there are any, 2 on an error.
  differing=$(compare -metric AE "$face" "$other" null: 2>&1) || [ $? -eq 1 ] || {
    echo "compare-button-faces: cannot compare $name: $differing" >&2
    exit 1
  }
  case $name in
    *-1x.png | *-1x-blank.png | *-2x-blank.png)
      checked=$((checked + 1))
      if [ "$differing" != 0 ]; then
        echo "differs on Windows: $name ($differing pixels)" >&2
        failed=$((failed + 1))
      fi
      ;;
    *) echo "caption drawn by the platform: $name ($differing pixels differ)" ;;
  esac
done
echo "button faces: $checked compared pixel for pixel, $failed differ or are missing"
[ "$failed" -eq 0 ]
