#pragma once
// PtyBalance: a balance at the far end of a pseudo-terminal pair, for tests
// that go through a real serial port. The program opens port() (the slave's
// path) as it would open /dev/ttyUSB0; the balance reads what it is asked on
// the master side and, for every request it recognises, sends the next of the
// answers it was given (none left: it keeps silent). hangUpOnRequest closes
// the master instead of answering, as when the cable is pulled.
//
// It runs in the test's event loop (a socket notifier on the master).
#include <QByteArray>
#include <QList>
#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PtyBalance {
public:
    explicit PtyBalance(const QByteArray& request) : m_request(request)
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
            qFatal("openpty failed");
        m_port = QString::fromLocal8Bit(name);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readRequests(); });
    }
    ~PtyBalance()
    {
        hangUp();
        ::close(m_slave);
    }
    PtyBalance(const PtyBalance&) = delete;
    PtyBalance& operator=(const PtyBalance&) = delete;

    QString port() const { return m_port; }
    // Queues answers, one for each of the next requests.
    void answer(const QList<QByteArray>& answers) { m_answers += answers; }
    bool hangUpOnRequest = false;
    int requests() const { return m_requests; }
    bool hungUp() const { return m_master < 0; }

    // Closes the master side: the slave's reader sees the line go.
    void hangUp()
    {
        m_notifier.reset();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    void readRequests()
    {
        char bytes[256];
        ssize_t count;
        while (m_master >= 0 && (count = ::read(m_master, bytes, sizeof bytes)) > 0)
            m_heard.append(bytes, count);
        qsizetype at;
        while (m_master >= 0 && (at = m_heard.indexOf(m_request)) >= 0) {
            m_heard.remove(0, at + m_request.size());
            ++m_requests;
            if (hangUpOnRequest)
                hangUp();
            else if (!m_answers.isEmpty())
                send(m_answers.takeFirst());
        }
    }
    void send(const QByteArray& bytes)
    {
        if (::write(m_master, bytes.constData(), size_t(bytes.size())) != bytes.size())
            qFatal("the pseudo-terminal took only part of an answer");
    }

    QByteArray m_request;
    int m_master = -1;
    int m_slave = -1;
    QString m_port;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_heard;
    QList<QByteArray> m_answers;
    int m_requests = 0;
};
