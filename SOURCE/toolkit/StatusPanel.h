#pragma once
// StatusPanel: one panel of a status bar. It reports a press (with the
// horizontal mouse position in the status bar's coordinates) and a click
// (press and release over the panel), each with its number, and is drawn
// either inset (the normal look of a status panel, and of a pressed command
// panel) or raised (a command panel ready to be pressed).
#include <QLabel>

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    enum class Bevel { Inset, Raised };

    StatusPanel(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    Bevel bevel() const { return m_bevel; }
    void setBevel(Bevel bevel);

    // Left edge and width in the status bar's coordinates.
    int left() const { return geometry().left(); }

signals:
    void mouseDown(int index, int x);
    void clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    Bevel m_bevel = Bevel::Inset;
    bool m_pressed = false;
};
