/*
 * Replaces a keypad decimal key press within one form by a press that types the chosen separator.
 * An application-wide filter catches the press before the form's controls see it, and the original
 * press is swallowed.
 */
#include "KeypadDecimal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeypadDecimal::KeypadDecimal(QWidget* form, QString separator)
    : QObject(form), m_form(form), m_separator(std::move(separator))
{
    qApp->installEventFilter(this);
}

bool KeypadDecimal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::KeypadModifier) || (key->key() != Qt::Key_Period && key->key() != Qt::Key_Comma))
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || (target != m_form && !m_form->isAncestorOf(target)))
        return false;
    // The replacement carries no keypad modifier, so when it passes this filter again it is let
    // through rather than replaced once more.
    const int typed = m_separator == "," ? Qt::Key_Comma : Qt::Key_Period;
    QKeyEvent replacement(QEvent::KeyPress, typed, Qt::NoModifier, m_separator);
    QApplication::sendEvent(watched, &replacement);
    return true;
}
