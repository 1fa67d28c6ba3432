#pragma once
// The numbers of the texts the settings editor shows, as its string table holds them.
namespace pinovasetting::msg {

inline constexpr unsigned FileCreationFailed = 64;
inline constexpr unsigned SavedIn = 65;             // %s: the full path
inline constexpr unsigned CannotDeleteInUse = 66;
inline constexpr unsigned CannotRenameInUse = 67;
inline constexpr unsigned SaveBeforeDetails = 69;
inline constexpr unsigned SaveChanges = 70;
inline constexpr unsigned CannotCreateTransferFile = 71;
inline constexpr unsigned WepSize40String = 79;
inline constexpr unsigned WepSize128String = 80;
inline constexpr unsigned WepSize40Hex = 81;
inline constexpr unsigned WepSize128Hex = 82;
inline constexpr unsigned NameInUse = 84;
inline constexpr unsigned SelectFolder = 86;
inline constexpr unsigned TransferFailed = 87;
inline constexpr unsigned NoCamera = 88;
inline constexpr unsigned InternalMemoryFull = 89;
inline constexpr unsigned CardWriteProtected = 90;
inline constexpr unsigned UnexpectedError = 91;
inline constexpr unsigned Transferred = 92;
inline constexpr unsigned FileExists = 93;
inline constexpr unsigned ClearsCameraSettings = 94;
// Texts of this platform's own.
inline constexpr unsigned SettingsNotStored = 200;    // Apply could not store the settings
inline constexpr unsigned BlockKeptAside = 201;       // %s: the kind's section, %s: the value name
inline constexpr unsigned UnwritableText = 202;         // %s: the entry, %s: the field, %s: the language (203)
inline constexpr unsigned LanguageName = 203;           // the language of this set of texts
inline constexpr unsigned EntryNameField = 204;         // the field of an entry's own name
inline constexpr unsigned DamagedBlockKeptAside = 205;  // %s: the kind's section, %s: the value name

}  // namespace pinovasetting::msg
