#pragma once
// FirstPaintReport: with VALDOR_FIRST_PAINT set in the environment, the
// moment a widget has been painted for the first time is written to standard
// output (the monotonic clock in nanoseconds) and its main window closed.
// The start-up benchmark starts the program as a process and reads this
// line; the bare window it is compared with reports the same way.
//
// The moment is the end of the paint pass the widget's first paint belongs
// to. A pass runs inside one event to the window or its native window (an
// expose or an update request): such an event is delivered from here, so its
// end is seen at once, whatever the program does next before it returns to
// its event loop.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <functional>

class FirstPaintReport : public QObject {
public:
    // painted: the widget whose first paint counts, asked at every paint
    // (it may not exist yet when the window is made).
    FirstPaintReport(QWidget& window, std::function<QWidget*()> painted)
        : m_window(window), m_painted(std::move(painted))
    {
        if (!qEnvironmentVariableIsEmpty("VALDOR_FIRST_PAINT"))
            qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object == m_painted()) {
            m_seen = true;
            // A paint outside a pass delivered here: reported once the event
            // loop runs again, after the rest of its pass.
            if (!m_delivering)
                QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
            return false;
        }
        if (m_delivering || !startsPaintPass(object, event))
            return false;
        m_delivering = true;
        QCoreApplication::sendEvent(object, event);
        m_delivering = false;
        if (m_seen)
            report();
        return true;
    }

private:
    bool startsPaintPass(QObject* object, QEvent* event) const
    {
        const bool window = object == &m_window || object == m_window.windowHandle();
        return window && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest);
    }

    void report()
    {
        if (m_reported)
            return;
        m_reported = true;
        qApp->removeEventFilter(this);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first paint %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QMetaObject::invokeMethod(this, [this] { m_window.close(); }, Qt::QueuedConnection);
    }

    QWidget& m_window;
    std::function<QWidget*()> m_painted;
    bool m_seen = false;
    bool m_delivering = false;
    bool m_reported = false;
};
