#pragma once
// frmANZEIGEN: the page-choice dialog of the panel "Anzeigen". It shows how
// many result pages are loaded and takes the number of the page to show;
// "OK" shows that page maximised and hides the others. Not modal.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class frmMAIN;

class frmANZEIGEN : public QDialog {
    Q_OBJECT
public:
    explicit frmANZEIGEN(frmMAIN& main);

    // Opens the one dialog (again) with the loaded pages.
    static frmANZEIGEN* open(frmMAIN& main);
    static frmANZEIGEN* current() { return s_current; }
    static void closeCurrent();

    QLineEdit* txtSEITE() const { return m_txtSEITE; }
    QLabel* lblANZAHL() const { return m_lblANZAHL; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }

    // Leaving txtSEITE: the number is brought into 1 ... page count.
    void txtSEITE_LostFocus();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    static inline QPointer<frmANZEIGEN> s_current;
    frmMAIN& m_main;
    QLabel* m_lblANZAHL;
    QLineEdit* m_txtSEITE;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdABBRECHEN;
};
