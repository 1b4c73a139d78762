#pragma once
// The AGS4 standard dictionary v4.1.1 as published, read from the shared
// folder beside the source tree (shared/ags4 in this folder or one of its
// parents; CI has it beside the repository). Tests that need it fail
// without it rather than skip.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Looked for from the test program's folder (inside the build tree, which
// lies in or beside the source tree) upwards.
inline QString ags4StandardDictionaryPath()
{
    QDir folder(QCoreApplication::applicationDirPath());
    do {
        const QString candidate = folder.filePath("shared/ags4/Standard_dictionary_v4_1_1.ags");
        if (QFileInfo::exists(candidate))
            return candidate;
    } while (folder.cdUp());
    return {};
}

inline QByteArray ags4StandardDictionary()
{
    QFile file(ags4StandardDictionaryPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
