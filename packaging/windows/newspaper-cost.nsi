; The Windows installer of the calculator: a per-machine install of the
; 64-bit program into Program Files, a Start-menu shortcut, an entry in the
; list of installed programs and an uninstaller beside the program. "/S"
; installs and uninstalls without a window. There is one install: a second
; one goes where the first is, or, into another folder, moves it there. Over
; a running program neither the installer nor the uninstaller changes
; anything: with a window they ask to close it and try again, under "/S"
; they end with status 2 and say why on the standard error stream.
;
; Built by the target windows-installer (packaging/windows/CMakeLists.txt),
; which passes:
;   VERSION  the program's version, e.g. 1.0.0
;   PROGRAM  the stripped newspaper-cost.exe
;   CONSOLE  the stripped newspaper-cost.com, its console face
;   ICON     the program's icon (.ico)
;   OUTFILE  the installer to write

; A 64-bit installer for a 64-bit program: it needs no 32-bit subsystem (a
; Wine without wine32 runs it too), sees the 64-bit registry and Program
; Files as they are, and a 32-bit Windows refuses it as it would the program.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Расчет стоимости печати газет"
!define PUBLISHER "ОАО «Ведрань»"
; The key of the entry in the list of installed programs, below
; HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\newspaper-cost"
; A Latin folder, as the one the program writes its sheets into
; (%LOCALAPPDATA%\Vedran\newspaper-cost): a path without Cyrillic reads the
; same in every code page, console and script. The Russian name is what the
; Start menu and the list of programs show.
!define DEFAULT_DIR "$PROGRAMFILES64\Vedran\newspaper-cost"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALLER "Uninstall.exe"

; In quotes, as the wizard's sentences name the program ("Установка
; «Расчет стоимости печати газет»").
Name "«${PRODUCT}»"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_DIR}"
BrandingText "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The stock welcome speaks of system files to update, which this installer
; has none of, and the stock titles do not fit the program's long name.
!define MUI_WELCOMEPAGE_TITLE "Установка программы «${PRODUCT}»"
!define MUI_WELCOMEPAGE_TEXT "Мастер установит на этот компьютер программу «${PRODUCT}» версии ${VERSION}.$\r$\n$\r$\nНажмите кнопку «Далее», чтобы продолжить."
!define MUI_FINISHPAGE_TITLE "Программа «${PRODUCT}» установлена"
!define MUI_FINISHPAGE_TEXT "Она открывается из меню «Пуск».$\r$\n$\r$\n$SheetPlace$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер."

; Where the program writes its sheets, said on the finish page: from a folder
; the user can't write (Program Files) it writes into the per-user one.
Var SheetPlace

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; The installer's own file properties.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${PRODUCT}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© 2026 ${PUBLISHER}"

; The program's file in FOLDER is in use when it can't be opened for writing:
; Windows holds a running program's file so. RESULT is 1 then, else 0.
!macro ProgramInUse FOLDER RESULT
  StrCpy ${RESULT} 0
  ${If} ${FileExists} "${FOLDER}\newspaper-cost.exe"
    ClearErrors
    FileOpen $9 "${FOLDER}\newspaper-cost.exe" a
    ${If} ${Errors}
      StrCpy ${RESULT} 1
    ${Else}
      FileClose $9
    ${EndIf}
  ${EndIf}
!macroend

; The installer's and the uninstaller's own copies (un.) of the functions
; below: each may call only its own.
!macro RefusalFunctions un TASK CANCELLED
; Writes the message on the stack to the standard error stream, or, when the
; installer was started without one (from a console with "start /wait"), to
; the console it was started from: as UTF-16 to a console, as UTF-8 to a file
; or a pipe.
Function ${un}WriteStandardError
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $0 "$0$\r$\n"
  System::Call 'kernel32::GetStdHandle(i -12) p.r1'
  ${If} $1 P<= 0
    System::Call 'kernel32::AttachConsole(i -1) i.r2'
    ${If} $2 <> 0
      System::Call 'kernel32::CreateFileW(w "CONOUT$$", i 0x40000000, i 2, p 0, i 3, i 0, p 0) p.r1'
    ${EndIf}
  ${EndIf}
  ${If} $1 P> 0
    System::Call 'kernel32::GetConsoleMode(p r1, *i .r2) i.r3'
    ${If} $3 <> 0
      StrLen $2 $0
      System::Call 'kernel32::WriteConsoleW(p r1, w r0, i r2, *i .r3, p 0)'
    ${Else}
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i.r2'
      System::Alloc $2
      Pop $3
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p r3, i r2, p 0, p 0)'
      IntOp $2 $2 - 1
      System::Call 'kernel32::WriteFile(p r1, p r3, i r2, *i .r2, p 0)'
      System::Free $3
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Ends the run with status 2 and the message on the stack: in a message box,
; or under "/S" on the standard error stream.
Function ${un}Refuse
  Exch $0
  ${If} ${Silent}
    Push $0
    Call ${un}WriteStandardError
  ${Else}
    MessageBox MB_ICONSTOP|MB_OK $0
  ${EndIf}
  SetErrorLevel 2
  Quit
FunctionEnd

; Returns once the program in the folder on the stack no longer runs: with a
; window the user is asked to close it or to give up, which ends the run with
; status 2; under "/S" the run ends at once with status 2.
Function ${un}WaitWhileRunning
  Exch $0
  Push $1
  ${Do}
    !insertmacro ProgramInUse "$0" $1
    ${If} $1 == 0
      ${ExitDo}
    ${EndIf}
    ${If} ${Silent}
      Push "Программа «${PRODUCT}» запущена из папки $0. Закройте ее и повторите ${TASK}."
      Call ${un}Refuse
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "Программа «${PRODUCT}» запущена из папки $0.$\r$\n$\r$\nЗакройте ее и нажмите «Повтор»." IDCANCEL`
      Push "${CANCELLED}: программа «${PRODUCT}» запущена из папки $0."
      Call ${un}Refuse
    ${EndIf}
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro RefusalFunctions "" "установку" "Установка отменена"
!insertmacro RefusalFunctions "un." "удаление" "Удаление отменено"

; Names the per-user folder as the sheets' place when $INSTDIR is PARENT or
; lies below it.
!macro SheetPlaceUnder PARENT
  StrLen $1 "${PARENT}"
  StrCpy $2 "$INSTDIR" $1
  StrCpy $3 "$INSTDIR" 1 $1
  ${If} $2 == "${PARENT}"
    ${If} $3 == "\"
    ${OrIf} $3 == ""
      StrCpy $SheetPlace "Расчеты она записывает в файл 1.htm в папке %LOCALAPPDATA%\Vedran\newspaper-cost."
    ${EndIf}
  ${EndIf}
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; A new version goes where the earlier one is, unless /D= names a folder.
  ${If} $INSTDIR == "${DEFAULT_DIR}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Install"
  ; The earlier install, if any: one in another folder moves here.
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  Push "$INSTDIR"
  Call WaitWhileRunning
  ${If} $R1 != ""
  ${AndIf} $R1 != $INSTDIR
    Push $R1
    Call WaitWhileRunning
  ${EndIf}

  SetOutPath "$INSTDIR"
  ; A file that can't be written (the program started in between) ends the
  ; run; nothing is written after it.
  ClearErrors
  File "/oname=newspaper-cost.exe" "${PROGRAM}"
  ${If} ${Errors}
    Push "Не удалось записать $INSTDIR\newspaper-cost.exe: файл занят или папка закрыта для записи."
    Call Refuse
  ${EndIf}
  File "/oname=newspaper-cost.com" "${CONSOLE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ${If} $R1 != ""
  ${AndIf} $R1 != $INSTDIR
    Delete "$R1\newspaper-cost.exe"
    Delete "$R1\newspaper-cost.com"
    Delete "$R1\${UNINSTALLER}"
    RMDir "$R1"
    ${If} $R1 == "${DEFAULT_DIR}"
      RMDir "$PROGRAMFILES64\Vedran"
    ${EndIf}
  ${EndIf}

  CreateShortcut "${SHORTCUT}" "$INSTDIR\newspaper-cost.exe" "" "$INSTDIR\newspaper-cost.exe" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\newspaper-cost.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of programs shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; The program never writes into a system folder (Program Files, the
  ; Windows folder): installed there, it writes into the user's own one.
  StrCpy $SheetPlace "Расчеты она записывает в файл 1.htm рядом с собой, в папке $INSTDIR."
  !insertmacro SheetPlaceUnder "$PROGRAMFILES64"
  !insertmacro SheetPlaceUnder "$PROGRAMFILES32"
  !insertmacro SheetPlaceUnder "$WINDIR"
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Only what the installer put there goes. The cost sheets the program wrote
; for its users are theirs: from Program Files it writes them into
; %LOCALAPPDATA%\Vedran\newspaper-cost, which is not touched, and a program
; installed into a folder of the user's own writes "1.htm" beside itself,
; which keeps that folder.
Section "Uninstall"
  Push "$INSTDIR"
  Call un.WaitWhileRunning
  ClearErrors
  Delete "$INSTDIR\newspaper-cost.exe"
  ${If} ${Errors}
    Push "Не удалось удалить $INSTDIR\newspaper-cost.exe: файл занят. Удаление отменено."
    Call un.Refuse
  ${EndIf}
  Delete "$INSTDIR\newspaper-cost.com"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; The entry and the shortcut are this folder's only while the entry names
  ; it: an uninstaller left behind in another folder leaves them alone.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  RMDir "$INSTDIR"
  ; The publisher's folder, when no other program of theirs is left in it.
  ${If} $INSTDIR == "${DEFAULT_DIR}"
    RMDir "$PROGRAMFILES64\Vedran"
  ${EndIf}
SectionEnd
