#pragma once
// mdiAUTOSTART: the start screen, the child window in front whenever no
// input form or result page is. It shows the maker's address block, the
// program's title and version and a picture, and carries the progress bar
// pgbBERECHNEN of the evaluation commands (hidden unless one runs).
// Positions and sizes are laid out in twips from the inner size of the main
// window, which the maximised start screen fills.
#include "ProgressReporter.h"

#include <QLabel>
#include <QWidget>

class QFrame;
class QProgressBar;

class mdiAUTOSTART : public QWidget, public ProgressReporter {
    Q_OBJECT
public:
    explicit mdiAUTOSTART(short sprache, QWidget* parent = nullptr);

    // The texts of the title, subtitle and version label; the info dialog
    // shows them as well.
    static QString titleText();
    static QString subtitleText();
    static QString versionText(short sprache);

    void setProgress(int value) override;
    QProgressBar* pgbBERECHNEN() const { return m_pgbBERECHNEN; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls(short sprache);
    void layOut();
    int x(double twips) const;
    int y(double twips) const;

    QFrame* m_fraKOPF;
    QLabel* m_lblKOPF[4];
    QLabel* m_imgLOGO;
    QLabel* m_imgDIA;
    QLabel* m_lblTITEL;
    QLabel* m_lblUNTERTITEL;
    QLabel* m_lblVERSION;
    QProgressBar* m_pgbBERECHNEN;
};
