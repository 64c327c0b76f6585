; The Kestrum setup program, in Simplified Chinese, made by makensis (packaging/windows/
; make_downloads passes DEFINES: the file that names the version, the folder of the files to
; install, the output and the programs' descriptions).
;
; Where it installs:
;   for all users (an administrator, or /AllUsers)   $PROGRAMFILES64\Kestrum, entry in HKLM,
;                                                     Start menu of all users
;   for the current user (no administrator rights,   $LOCALAPPDATA\Programs\Kestrum, entry in
;   or /CurrentUser)                                 HKCU, the user's own Start menu
; /D=folder chooses another folder (last on the command line, unquoted); /S installs silently.
; A reinstall goes to the folder of the installation it finds unless /D= says otherwise.
;
; The programs keep their settings in %APPDATA%\Kestrum once installed: the file
; Kestrum.installed in the program folder tells them. Neither the setup program nor the
; uninstaller touches the settings, so an update keeps them and an uninstall leaves them.

Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma
; An administrator is asked to elevate and installs for all users; anyone else installs for
; themselves without being asked for a password they do not have.
RequestExecutionLevel highest

!include "${DEFINES}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrum"
!define START_MENU "$SMPROGRAMS\Kestrum"
!define HELP_FILE "Dovralin 说明.CHM"
!define HELP_SHORTCUT "Kestrum 帮助文件"

Name "Kestrum ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Kestrum ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

Var AllUsers ; 1: for all users, 0: for the current user

!define MUI_ICON "${PROGRAM_ICON}"
!define MUI_UNICON "${PROGRAM_ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "本向导将把 Kestrum ${VERSION} 安装到您的电脑上：$\r$\n$\r$\n\
  • ${XUN_DESCRIPTION}$\r$\n  • ${RI_DESCRIPTION}$\r$\n  • 帮助文件与示例数据表$\r$\n$\r$\n\
  颜色设置保存在您的用户文件夹（%APPDATA%\Kestrum）中，更新或卸载都会保留。$\r$\n$\r$\n\
  $_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Kestrum"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Kestrum 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

; Sets $AllUsers from /AllUsers or /CurrentUser, else from the account's rights, and points
; $SMPROGRAMS and the registry root SHCTX at the matching side.
!macro SELECT_INSTALL_MODE un
Function ${un}SelectInstallMode
  ${GetParameters} $R0
  UserInfo::GetAccountType
  Pop $R1
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R2
    ${IfNot} ${Errors}
      StrCpy $AllUsers 1
    ${ElseIf} $R1 == "Admin"
      StrCpy $AllUsers 1
    ${Else}
      StrCpy $AllUsers 0
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $R1 != "Admin"
    MessageBox MB_ICONSTOP "为所有用户安装或卸载需要管理员权限。$\r$\n\
      请以管理员身份运行，或加参数 /CurrentUser 只为当前用户安装。" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SELECT_INSTALL_MODE ""
!insertmacro SELECT_INSTALL_MODE "un."

Function .onInit
  Call SelectInstallMode
  ; $INSTDIR is empty unless /D= gave it.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\Kestrum"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Kestrum"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.SelectInstallMode
FunctionEnd

Section "Kestrum"
  SectionIn RO

  ; An installation of this side in another folder is removed first (its settings stay).
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} $R0 != $INSTDIR
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
    DetailPrint "卸载 $R0 中的旧版本"
    ExecWait '"$R0\uninstall.exe" /S _?=$R0'
    Delete "$R0\uninstall.exe"
    RMDir "$R0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${FILES}\kestrum_xun.exe"
  File "${FILES}\kestrum_ri.exe"
  File "${FILES}\${HELP_FILE}"
  File "${FILES}\资金流向.txt"
  File "${FILES}\阶段统计.txt"
  File "${FILES}\盈利预测.txt"
  ; The mark that makes the programs keep their settings in the user's AppData.
  FileOpen $0 "$INSTDIR\${INSTALL_MARK}" w
  FileWrite $0 "Installed by the Kestrum setup program: settings are kept in %APPDATA%\Kestrum.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${START_MENU}"
  CreateShortCut "${START_MENU}\${XUN_DESCRIPTION}.lnk" "$INSTDIR\kestrum_xun.exe" "" \
    "$INSTDIR\kestrum_xun.exe" 0 SW_SHOWNORMAL "" "${XUN_DESCRIPTION}"
  CreateShortCut "${START_MENU}\${RI_DESCRIPTION}.lnk" "$INSTDIR\kestrum_ri.exe" "" \
    "$INSTDIR\kestrum_ri.exe" 0 SW_SHOWNORMAL "" "${RI_DESCRIPTION}"
  ; The help file's own icon is that of the program that opens it.
  CreateShortCut "${START_MENU}\${HELP_SHORTCUT}.lnk" "$INSTDIR\${HELP_FILE}" "" \
    "" 0 SW_SHOWNORMAL "" "Kestrum 使用说明"

  ${If} $AllUsers == 1
    StrCpy $R1 "/AllUsers"
  ${Else}
    StrCpy $R1 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kestrum"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrum_xun.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $R1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $R1 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\kestrum_xun.exe"
  Delete "$INSTDIR\kestrum_ri.exe"
  Delete "$INSTDIR\${HELP_FILE}"
  Delete "$INSTDIR\资金流向.txt"
  Delete "$INSTDIR\阶段统计.txt"
  Delete "$INSTDIR\盈利预测.txt"
  Delete "$INSTDIR\${INSTALL_MARK}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay, and so does their folder.
  RMDir "$INSTDIR"

  Delete "${START_MENU}\${XUN_DESCRIPTION}.lnk"
  Delete "${START_MENU}\${RI_DESCRIPTION}.lnk"
  Delete "${START_MENU}\${HELP_SHORTCUT}.lnk"
  RMDir "${START_MENU}"

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
