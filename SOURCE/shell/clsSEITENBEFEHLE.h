#pragma once
// clsSEITENBEFEHLE: the page commands of the status-bar panels 10 to 15 —
// show another page, print the loaded pages, save a screen copy, hand the
// page's pictures on in a text document, AutoCAD (no action) and close the
// pages.
#include <QList>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class frmMAIN;

class clsSEITENBEFEHLE {
public:
    explicit clsSEITENBEFEHLE(frmMAIN& main);

    // The loaded result pages in page-number order: the pages whose names
    // contain "mdiESEITE", then "mdiSEITE", "mdiPSEITE" and "mdiMSEITE"
    // (without regard to case), each group in the order they were loaded.
    static QList<QMdiSubWindow*> pageList(QMdiArea& area);
    // The number of the active page in the list, 0 when it is none of them.
    static int currentPage(QMdiArea& area);

    void anzeigen();
    void drucken();
    void kopie();
    void word();
    void schliessen();

    // The folder of the screen copies: PROJEKTSPFAD/<project>/JPG.
    QString copyFolder() const;

private:
    frmMAIN& m_main;
};
