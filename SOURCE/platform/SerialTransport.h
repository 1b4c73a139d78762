#pragma once
// SerialTransport: a serial port as the program needs it — open with a line's
// settings, send bytes, hear what arrives and when the port goes away. The
// balance reader and its tests work against this interface, so neither the
// parsers nor the tests need a real port.
#include "SerialLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class SerialTransport : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the port of the line; on failure returns false and sets error to
    // the system's reason. An open port is closed first.
    virtual bool open(const SerialLine& line, QString& error) = 0;
    virtual void send(const QByteArray& bytes) = 0;
    // Closes the port; nothing is received or reported after it.
    virtual void close() = 0;

signals:
    void received(const QByteArray& bytes);
    // The open port went away (cable pulled, device gone); it is closed.
    void lost(const QString& reason);
};
