#pragma once
// FileSystem: the file services the program uses. Failures throw a
// RuntimeError with the classic numbers (53 file not found, 58 file already
// exists, 70 permission denied, 75 path/file access error, 76 path not found).
#include <QString>

class FileSystem {
public:
    static bool fileExists(const QString& path);
    static bool folderExists(const QString& path);
    // Creates one folder; its parent must exist.
    static void createFolder(const QString& path);
    // Copies a file; an existing destination is replaced only when overwrite is
    // set, and then only once the new content is completely written.
    static void copyFile(const QString& source, const QString& destination, bool overwrite);
    static void moveFile(const QString& source, const QString& destination);
    // Moves a file over an existing one in a single step, its content on the
    // disk first: afterwards the destination holds either its old or the new
    // content, never neither, also after a power loss.
    static void replaceFile(const QString& source, const QString& destination);
    static void deleteFile(const QString& path);
    static qint64 fileSize(const QString& path);
    static QString parentFolder(const QString& path);
    // Whether two paths name the same file, however spelt (through "..", a
    // symbolic or a hard link): the same device and inode; for files not
    // there yet, the same name in the same folder.
    static bool sameFile(const QString& first, const QString& second);
    // Joins a folder and a name with the platform's separator.
    static QString join(const QString& folder, const QString& name);
};
