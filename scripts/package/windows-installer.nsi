; The Windows installer (NSIS 3): the VST3 bundle where every VST3 host looks,
; the Standalone and the renderer under Program Files, a Start-menu entry, and
; an uninstaller that "Apps & features" lists. scripts/package/make-installer.sh
; builds it from a folder that stage-windows.sh filled:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder> -DOUTFILE=<setup.exe> windows-installer.nsi
; /S installs (and the uninstaller removes) without a window.

!ifndef VERSION | STAGE | OUTFILE
    !error "give -DVERSION=<x.y.z> -DSTAGE=<folder> -DOUTFILE=<file>"
!endif

; A 64-bit installer for a 64-bit product. 32-bit Windows does not start a
; 64-bit program at all: it says "This app can't run on your PC" before
; anything is written. (A 32-bit installer could say more, but it could not be
; tested here: this build machine's Wine runs only 64-bit programs.)
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PUBLISHER "Kelvarn Audio"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velloran"
!define VST3_DIR "$COMMONFILES64\VST3"
!define BUNDLE "Velloran.vst3"
!define SHORTCUT "$SMPROGRAMS\Velloran.lnk"

Name "Velloran ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PUBLISHER}\Velloran"
BrandingText "${PUBLISHER}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Velloran"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Velloran ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}, GPL-3.0-or-later"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs Velloran ${VERSION}, the vacuum-tube harmonics effect by ${PUBLISHER}, for every user of this computer:$\r$\n$\r$\n\
    the VST3 plug-in in $COMMONFILES64\VST3,$\r$\n$\r$\n\
    the Standalone (with a Start-menu entry) and the offline renderer in $PROGRAMFILES64\${PUBLISHER}\Velloran.$\r$\n$\r$\n\
    An earlier version is replaced. Close the hosts that have Velloran loaded first.$\r$\n$\r$\n\
    Click Next to continue."
!insertmacro MUI_PAGE_WELCOME
; The GPL asks for no acceptance to use the program: the licence is shown, not agreed to.
!define MUI_PAGE_HEADER_TEXT "Licence"
!define MUI_PAGE_HEADER_SUBTEXT "The terms under which Velloran ${VERSION} is free software."
!define MUI_LICENSEPAGE_TEXT_TOP "Velloran is free software under the GNU General Public License, version 3 or later:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use, share and change Velloran under these terms. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Velloran ${VERSION} is installed. Rescan plug-ins in your host to find it, or start the Standalone from the Start menu.$\r$\n$\r$\n\
    Apps && features removes it again; your presets stay."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; For every user: the Start menu's common folder, the 64-bit registry.
!macro ForEveryone
    SetShellVarContext all
    SetRegView 64
!macroend

Function .onInit
    !insertmacro ForEveryone
FunctionEnd

Function un.onInit
    !insertmacro ForEveryone
FunctionEnd

Section "Velloran"
    ; Over an earlier version: its bundle goes first, so that nothing it had
    ; and this one has not stays behind.
    RMDir /r "${VST3_DIR}\${BUNDLE}"
    SetOutPath "${VST3_DIR}"
    File /r "${STAGE}\${BUNDLE}"

    SetOutPath "$INSTDIR"
    File "${STAGE}\Velloran.exe"
    File "${STAGE}\velloran-render.exe"
    File "${STAGE}\README.md"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY-NOTICES.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\Velloran.exe" "" "$INSTDIR\Velloran.exe" 0 SW_SHOWNORMAL "" "Velloran, the Standalone"

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "${VST3_DIR}\${BUNDLE}" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velloran"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velloran.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://kelvarnaudio.com"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes, each by its name (the folders only
; when nothing else is in them). The user's presets and settings, under their
; application data folder, are theirs and stay.
Section "Uninstall"
    RMDir /r "${VST3_DIR}\${BUNDLE}"
    RMDir "${VST3_DIR}"

    Delete "$INSTDIR\Velloran.exe"
    Delete "$INSTDIR\velloran-render.exe"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${PUBLISHER}"

    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    ; The uninstaller runs from a copy of itself in a folder of the user's
    ; temporary one, which Windows removes at its next start: the folder too.
    RMDir /REBOOTOK "$EXEDIR"
SectionEnd
