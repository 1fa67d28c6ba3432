#pragma once
// Numbers of the wizard's resources (res/ja.res): pages, pop-ups, controls, commands, texts.
namespace pinovarescue::ids {

enum Page : int {
    kStart = 130,
    kUsbDriverCheck = 131, kWiaDriverCheck = 132, kSkipOn = 133, kSaveFolderCheck = 134, kSaveFolder = 135,
    kInstallPlayer = 137, kNotSolved = 138, kSystemCheck = 139, kPlayerCheck = 144, kOlderSupported = 145,
    kSupported = 146, kNotSupported = 147, kAdminNeeded = 148, kUsbDriverGood = 149, kUsbDriverRepaired = 150,
    kWiaDriverGood = 151, kWiaDriverPrepared = 152, kTranzoNotRunning = 153, kPlayerGood = 154, kAdminGood = 155,
    kImportMethod = 156, kImportTest = 157, kTestShoot = 158, kTestConnect = 159, kTestImport = 161,
    kNewHardware = 170, kDriverLocation = 173, kChooseProgram = 175, kSkipOff = 188, kNotInstalled = 189,
    kDriverRemoval = 193, kOtherEdition = 222, kViewerSetting = 225,
};

enum Dialog : unsigned {
    kAboutBox = 100,
    kStartingTranzoPopup = 186,
    kCheckingDriverPopup = 187,
    kRemovingDriverPopup = 212,
};

inline constexpr unsigned kProgramIcon = 128;
inline constexpr unsigned kMenu = 128;

enum Control : int {
    kNext = 1,  // "次へ", "完了" or "初期画面へ戻る"
    kExit = 2,  // the start page's "終了"
    kHiddenBack = 3,
    kChoiceImport = 1000, kChoiceSaveFolder = 1001, kChoiceMovies = 1002, kChoiceInstall = 1003,
    kSkipSavedOn = 1000, kSkipSavedOff = 1001,  // page 156
    kBack1002 = 1002,  // page 161
    kOpenFaq = 1006,
    kCancel1007 = 1007, kOpenSupport = 1007,      // 1007 opens the support page on page 138
    kCancel1008 = 1008,
    kBack1009 = 1009, kBack1010 = 1010, kCancel1012 = 1012, kBack1013 = 1013, kBack1014 = 1014,
    kBack1015 = 1015, kBack1018 = 1018,
    kNext1019 = 1019,  // "初期画面へ戻る" on page 222, "次へ" on page 225
    kOpenDownload = 1020,
    kSaveFolderText = 5000,
};

enum Command : unsigned {
    kAbout = 57664,
    kExitApplication = 57665,
};

enum Text : unsigned {
    kNoSaveFolder = 129,
    kTitle = 200,  // "PinovaRescue": the message boxes' title
    kCannotStartTranzo = 201,
    kBrowserFailed = 202,
    kRepairNotPermitted = 203,
    kRepairNoPkexec = 204,
    kRepairFailed = 205,
    kCannotCloseTranzo = 206,
    kCannotStoreSetting = 207,
};

}  // namespace pinovarescue::ids
