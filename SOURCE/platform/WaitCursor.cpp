/*
 * Sets the wait pointer on construction and restores it on destruction.
 */
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void WaitCursor::normal()
{
    // Pops every stacked override.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
