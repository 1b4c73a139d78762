#pragma once
// QtSerialTransport: the serial transport over Qt SerialPort.
#include "SerialTransport.h"

#include <QSerialPort>
#include <QStringList>

class QtSerialTransport : public SerialTransport {
    Q_OBJECT

public:
    explicit QtSerialTransport(QObject* parent = nullptr);
    ~QtSerialTransport() override;

    bool open(const SerialLine& line, QString& error) override;
    void send(const QByteArray& bytes) override;
    void close() override;

    // The serial ports the system lists, as paths (/dev/ttyUSB0, /dev/ttyS0).
    static QStringList availablePorts();

private:
    bool applySettings(const SerialLine& line, QString& error);
    void readAvailable();
    void failed(QSerialPort::SerialPortError error);

    QSerialPort m_port;
};
