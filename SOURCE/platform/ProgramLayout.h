#pragma once
// ProgramLayout: where the programs of an installation and their files lie,
// worked out from the program folder (the folder of the template database,
// the help file and the documents). Two layouts are known:
//
//   the family's installation, and the build tree laid out like it:
//     <installation>/TERRAVIS, <installation>/VALDOR/VALDOR with its files
//     beside it, working copies in <installation>/BENUTZER;
//   a system installation under a prefix (a Debian package, cmake --install):
//     <prefix>/bin/valdor and <prefix>/bin/terravis, the files in
//     <prefix>/share/valdor. Nothing is written below the prefix: working
//     copies go to <user's data folder>/valdor/BENUTZER.
//
// A program folder named "valdor" inside a folder "share" is a system
// installation's; any other is the family's.
#include <QString>

class ProgramLayout {
public:
    // The program folder of VALDOR running from executableFolder.
    static QString programFolder(const QString& executableFolder);
    // The program folder of the frame program TERRAVIS running from executableFolder.
    static QString programFolderOfFrame(const QString& executableFolder);

    static bool isSystemInstallation(const QString& programFolder);
    // The executables of VALDOR and of the frame program.
    static QString programPath(const QString& programFolder);
    static QString framePath(const QString& programFolder);
    // The folder holding one folder per user for the working copies. For a
    // system installation the folder above it is created when missing.
    static QString usersFolder(const QString& programFolder);

    // The names of a system installation's folders.
    static inline const QString ExecutablesFolder = QStringLiteral("bin");
    static inline const QString SharedFolder = QStringLiteral("share");
    static inline const QString FilesFolder = QStringLiteral("valdor");
};
