#include "QtSerialTransport.h"

#include <QSerialPortInfo>

namespace {
QSerialPort::Parity parityOf(SerialLine::Parity parity)
{
    switch (parity) {
    case SerialLine::Parity::Even: return QSerialPort::EvenParity;
    case SerialLine::Parity::Odd: return QSerialPort::OddParity;
    case SerialLine::Parity::None: break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl flowControlOf(SerialLine::FlowControl flowControl)
{
    switch (flowControl) {
    case SerialLine::FlowControl::XonXoff: return QSerialPort::SoftwareControl;
    case SerialLine::FlowControl::RtsCts: return QSerialPort::HardwareControl;
    case SerialLine::FlowControl::None: break;
    }
    return QSerialPort::NoFlowControl;
}
}

QtSerialTransport::QtSerialTransport(QObject* parent) : SerialTransport(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialTransport::readAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialTransport::failed);
}

QtSerialTransport::~QtSerialTransport()
{
    m_port.disconnect(this);
}

QStringList QtSerialTransport::availablePorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    ports.sort();
    return ports;
}

bool QtSerialTransport::open(const SerialLine& line, QString& error)
{
    close();
    // A name beginning with "/" is taken as the path itself, so a port typed
    // by hand (a pseudo-terminal's /dev/pts/N) opens as well as a listed one.
    m_port.setPortName(line.port);
    if (!applySettings(line, error))
        return false;
    if (!m_port.open(QIODevice::ReadWrite)) {
        error = m_port.errorString();
        m_port.clearError();
        return false;
    }
    // What the device sent before we asked belongs to nobody.
    m_port.clear(QSerialPort::Input);
    return true;
}

bool QtSerialTransport::applySettings(const SerialLine& line, QString& error)
{
    if (line.dataBits < 5 || line.dataBits > 8) {
        error = QString("%1 data bits are not possible").arg(line.dataBits);
        return false;
    }
    if (line.stopBits != 1 && line.stopBits != 2) {
        error = QString("%1 stop bits are not possible").arg(line.stopBits);
        return false;
    }
    if (line.baudRate <= 0) {
        error = QString("the baud rate %1 is not possible").arg(line.baudRate);
        return false;
    }
    m_port.setBaudRate(line.baudRate);
    m_port.setDataBits(QSerialPort::DataBits(line.dataBits));
    m_port.setParity(parityOf(line.parity));
    m_port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setFlowControl(flowControlOf(line.flowControl));
    return true;
}

void QtSerialTransport::send(const QByteArray& bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

void QtSerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

void QtSerialTransport::readAvailable()
{
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        emit received(bytes);
}

void QtSerialTransport::failed(QSerialPort::SerialPortError error)
{
    // Errors while opening are open()'s answer; a time-out is no loss.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !m_port.isOpen())
        return;
    // A read or write that fails on an open port means the device is gone:
    // a pulled USB cable, a pseudo-terminal whose other side was closed (its
    // reads end and keep ending, so the port is closed to stop them).
    const QString reason = m_port.errorString();
    close();
    emit lost(reason);
}
