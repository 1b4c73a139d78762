#pragma once
// PtyBalance: a laboratory balance at the far end of a pseudo-terminal pair.
// The program opens path() as its serial port; the balance reads what it is
// asked on the master side and answers each request (the command set's
// request bytes) with the next queued reply, or keeps silent when none is
// queued. pullCable() closes the pair as a pulled cable would.
#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <deque>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PtyBalance {
public:
    explicit PtyBalance(QByteArray request) : m_request(std::move(request))
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        m_path = QString::fromLocal8Bit(name);
        termios line{};
        tcgetattr(m_slave, &line);
        cfmakeraw(&line);
        tcsetattr(m_slave, TCSANOW, &line);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readRequests(); });
    }
    ~PtyBalance() { pullCable(); }
    PtyBalance(const PtyBalance&) = delete;
    PtyBalance& operator=(const PtyBalance&) = delete;

    QString path() const { return m_path; }
    // The reply to the next request not yet answered.
    void reply(const QByteArray& bytes) { m_replies.push_back(bytes); }
    // Closes the pair once the next request has come, before any reply.
    void pullCableOnRequest() { m_pullOnRequest = true; }
    // The requests heard so far, and any bytes that were no request.
    int requests() const { return m_requests; }
    QByteArray unheard() const { return m_buffer; }

    void pullCable()
    {
        m_notifier.reset();
        for (int* fd : {&m_master, &m_slave})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

private:
    void readRequests()
    {
        char bytes[256];
        const ssize_t count = ::read(m_master, bytes, sizeof bytes);
        if (count <= 0)
            return;
        m_buffer.append(bytes, count);
        for (qsizetype at = m_buffer.indexOf(m_request); at >= 0; at = m_buffer.indexOf(m_request)) {
            m_buffer.remove(at, m_request.size());
            ++m_requests;
            if (m_pullOnRequest) {
                pullCable();
                return;
            }
            if (m_replies.empty())
                continue;
            const QByteArray answer = m_replies.front();
            m_replies.pop_front();
            if (::write(m_master, answer.constData(), size_t(answer.size())) != answer.size())
                qFatal("the balance could not answer");
        }
    }

    QByteArray m_request;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::deque<QByteArray> m_replies;
    QByteArray m_buffer;
    int m_requests = 0;
    bool m_pullOnRequest = false;
};
