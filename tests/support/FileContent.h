#pragma once
// The bytes of a file as they are on the disk; empty when it cannot be read.
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
