#pragma once
// Resource and command numbers of Tranzo's main window.
namespace tranzo::ids {

inline constexpr unsigned kMainDialog = 110;
inline constexpr unsigned kAboutDialog = 111;
inline constexpr unsigned kProgramIcon = 102;
inline constexpr unsigned kTrayMenu = 103;
inline constexpr unsigned kButtonMenu = 105;
inline constexpr unsigned kBuiltInBackground = 301;

// Two buttons with one number could not be told apart by lookup, so the values must stay distinct.
inline constexpr int kSaveButton = 1001;
inline constexpr int kApplicationButton = 1002;
inline constexpr int kConnectButton = 1003;
inline constexpr int kMenuButton = 1005;
inline constexpr int kMinimizeButton = 1006;
inline constexpr int kVersionLine = 1133;

inline constexpr unsigned kCommandOptions = 32773;
inline constexpr unsigned kCommandAbout = 32774;
inline constexpr unsigned kCommandExit = 32775;
inline constexpr unsigned kCommandBackground = 32779;

// The bitmap of the built-in look drawn at twice the size has the number of its bitmap plus this.
inline constexpr unsigned kDoubledBitmap = 1000;

inline constexpr unsigned kTrayMessage = 1124;
inline constexpr int kTrayIconId = 1;

inline constexpr unsigned kIdsConnectCaption = 2008;   // "Camera is being connected"
inline constexpr unsigned kIdsMenuCaption = 2009;      // "Menu"
inline constexpr unsigned kIdsMinimizeCaption = 2010;  // "Minimize"
inline constexpr unsigned kIdsCameraConnected = 2011;  // "Camera connected": the indicator's name, lit
inline constexpr unsigned kIdsNoCamera = 2012;         // "No camera connected": the indicator's name, dark
inline constexpr unsigned kIdsVersionLine = 7001;      // "VEXLO Tranzo  Version.%s"

}  // namespace tranzo::ids
