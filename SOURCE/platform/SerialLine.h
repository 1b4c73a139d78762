#pragma once
// SerialLine: how a serial port is opened — its path and the line's
// settings (baud rate, data bits, parity, stop bits, flow control).
#include <QString>
#include <QtGlobal>

struct SerialLine {
    QString port;   // the system's path, e.g. /dev/ttyUSB0 or /dev/pts/3
    qint32 baudRate = 9600;
    int dataBits = 8;
    enum class Parity { None, Even, Odd } parity = Parity::None;
    int stopBits = 1;
    enum class FlowControl { None, XonXoff, RtsCts } flowControl = FlowControl::None;
};
