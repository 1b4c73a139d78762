/*
 * Waits a fixed time while repainting, holding back user input.
 */
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

void EventWait::pause(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // Short sleeps between passes stop the loop spinning; doEvents also runs user input.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, int(deadline.remainingTime()));
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(0, deadline.remainingTime())));
    }
}

void EventWait::doEvents()
{
    QCoreApplication::processEvents();
}
