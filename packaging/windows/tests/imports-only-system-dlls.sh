#!/usr/bin/env bash
# imports-only-system-dlls.sh OBJDUMP PROGRAM
# The Windows program runs from its folder alone: every DLL it imports is
# one of Windows' own, none that would have to be shipped beside it (the
# compiler's runtime, Qt, a font or image library).
set -euo pipefail
objdump=$1
program=$2

# The Windows DLLs the static program may import, in lower case. API sets
# (api-ms-win-*) are Windows' own names for parts of its system libraries.
system_dlls=(
  advapi32.dll authz.dll comdlg32.dll d3d11.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll
  imm32.dll kernel32.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll shcore.dll shell32.dll
  shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll
)

imports=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "no imports read from $program" >&2; exit 1; }
foreign=()
for dll in $imports; do
  case " ${system_dlls[*]} " in *" $dll "*) continue ;; esac
  [[ $dll == api-ms-win-* ]] && continue
  foreign+=("$dll")
done
if [ ${#foreign[@]} -gt 0 ]; then
  echo "$program imports DLLs that are not Windows' own: ${foreign[*]}" >&2
  exit 1
fi
echo "$program imports only Windows' own DLLs: $(echo "$imports" | tr '\n' ' ')"
