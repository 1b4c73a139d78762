/*
 * Turns a QLabel into a status panel that emits mouseDown on a left press and clicked when that
 * press is released inside it, and draws its bevel as a panel frame.
 */
#include "StatusPanel.h"

#include <QMouseEvent>

StatusPanel::StatusPanel(int index, QWidget* parent)
    : QLabel(parent), m_index(index)
{
    setMargin(2);
    setBevel(Bevel::Inset);
}

void StatusPanel::setBevel(Bevel bevel)
{
    m_bevel = bevel;
    // A raised panel gets a two-pixel frame, and an inset one a one-pixel frame.
    setFrameStyle(QFrame::Panel | (bevel == Bevel::Raised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(bevel == Bevel::Raised ? 2 : 1);
    repaint();
}

void StatusPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    m_pressed = true;
    emit mouseDown(m_index, mapToParent(event->position().toPoint()).x());
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // A click needs a left press that this panel saw, released inside it; other releases go to
    // QLabel.
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()))
        emit clicked(m_index);
    else
        QLabel::mouseReleaseEvent(event);
}
