#pragma once
// FirstPaintReport: with VALDOR_FIRST_PAINT set in the environment, the
// moment a widget has been painted for the first time is written to standard
// output (the monotonic clock in nanoseconds) and its main window closed.
// The start-up benchmark starts the program as a process and reads this
// line; the bare window it is compared with reports the same way.
#include <QApplication>
#include <QEvent>
#include <QWidget>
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
            qApp->removeEventFilter(this);
            // Reported once the whole paint pass this event belongs to is done.
            QMetaObject::invokeMethod(this, [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first paint %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                m_window.close();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<QWidget*()> m_painted;
};
