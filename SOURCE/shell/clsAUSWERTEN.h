#pragma once
// clsAUSWERTEN: the commands of the menu "&Auswerten". Opening the menu sets
// which items can be chosen from the number of active records and whether
// the one active record has been calculated since its last change (BONEU of
// table A1); "&Neuberechnen" calculates the active record and shows its
// page, "&Berechnen" shows its page from the stored results, "&MBerechnen"
// shows the multiple-evaluation page over all active records.
//
// A page is built hidden and shown only when it is complete; the start
// screen's progress bar shows the stages meanwhile.
#include <QString>

class frmMAIN;
class mdiERGEBNIS;

class clsAUSWERTEN {
public:
    explicit clsAUSWERTEN(frmMAIN& main);

    void mnuAUSWERTEN_Click();
    void mnuNEUBERECHNEN_Click();
    void mnuBERECHNEN_Click();
    void mnuMBERECHNEN_Click();
    // "&Eingabegrafik": the diagram page of the active record or records.
    void mnuEINGABEGRAFIK_Click();

private:
    void setEnabled(const char* name, bool enabled);
    void showProgress(bool visible);
    // The multiple evaluation's comment, asked for when it has none yet.
    void askMultipleComment();
    // Takes a newly made page into the main window hidden, in place of a
    // loaded page of the same name, and loads it.
    void loadPage(mdiERGEBNIS* page);
    void showPage(mdiERGEBNIS* page);
    // Progress 100, the pause for the eye, then the bar hidden and at 0.
    void finishProgress();

    frmMAIN& m_main;
};
