#pragma once
// The numbers of Pinova Server's resources and of the controls its code addresses.
namespace pinftpd::ids {

// Dialogs, images and texts.
inline constexpr unsigned kAboutDialog = 100;
inline constexpr unsigned kServerDialog = 102;
inline constexpr unsigned kFolderDialog = 104;
inline constexpr unsigned kProgramIcon = 201;
inline constexpr unsigned kBrowseBitmap = 162;
inline constexpr unsigned kFolderBitmap = 301;  // closed and open folder
inline constexpr unsigned kDriveBitmap = 302;   // removable, fixed, remote and CD-ROM drive
inline constexpr unsigned kAboutText = 101;
inline constexpr unsigned kTitleText = 111;
inline constexpr unsigned kDriveNotReadyText = 117;
inline constexpr unsigned kReceivingText = 120;   // "%s": the addresses, "%u": the port
inline constexpr unsigned kNotRunningText = 121;
inline constexpr unsigned kLogFilterText = 156;

// The About box's version line.
inline constexpr int kAboutVersion = 1040;

// The system-menu entry of the About box.
inline constexpr unsigned kAboutCommand = 16;

// The control window. The storage mode's radio buttons are mapped to modes in ServerDlg.cpp.
inline constexpr int kModeServer = 1012;
inline constexpr int kModeServerCamera = 1013;
inline constexpr int kModeCamera = 1014;
inline constexpr int kRootPath = 1003;
inline constexpr int kLogFile = 1004;
inline constexpr int kApply = 1005;
inline constexpr int kConnections = 1006;
inline constexpr int kStart = 1007;
inline constexpr int kQuit = 1008;
inline constexpr int kHide = 1009;
inline constexpr int kBrowseFolder = 1010;
inline constexpr int kBrowseLog = 1011;
inline constexpr int kServerState = 1030;  // on which addresses and port the server receives
inline constexpr int kTrayIcon = 1006;

// The folder picker.
inline constexpr int kFolderPath = 1020;
inline constexpr int kFolderTree = 1021;
inline constexpr int kDriveList = 1022;

}  // namespace pinftpd::ids
