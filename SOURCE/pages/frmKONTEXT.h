#pragma once
// frmKONTEXT: the page layout dialog. It lets the user change the page
// colour and the pictures' background colour of the result page in front,
// and whether the page shows its header and footer and the page number.
// A click on a result page fills it with that page's settings and shows it
// (one instance, modeless); "OK" hands the settings to the page in front
// through KONTEXT. The colours are chosen through the dialog service.
#include <QDialog>
#include <QPointer>
#include <cstdint>

class PageHost;
class QCheckBox;
class QGroupBox;
class QPushButton;

class frmKONTEXT : public QDialog {
    Q_OBJECT
public:
    frmKONTEXT(PageHost& host, QWidget* parent);

    // Fills the one dialog with a page's settings and shows it.
    static frmKONTEXT* open(PageHost& host, QWidget* parent, bool header, bool pageNumbers,
                            std::int32_t formColour, std::int32_t pictureColour);
    // The dialog while it is open.
    static frmKONTEXT* current() { return s_current; }

    QCheckBox* chkBOKF() const { return m_chkBOKF; }
    QCheckBox* chkBOKFS() const { return m_chkBOKFS; }
    QPushButton* cmdFARBEN(int index) const { return m_cmdFARBEN[index]; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }
    // The colour held by the colour dialog cdlFARBEN(index).
    std::int32_t cdlFARBEN(int index) const { return m_colours[index]; }
    void setCdlFARBEN(int index, std::int32_t colour) { m_colours[index] = colour; }

    // Sets the check boxes from their tags ("1" checked, "0" unchecked).
    void EINSTELLUNGENLESEN();
    // Hands the settings to the page in front and closes.
    void EINSTELLUNGENUEBERNEHMEN();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void chkBOKF_Click();
    void cmdFARBEN_Click(int index);

    static inline QPointer<frmKONTEXT> s_current;
    PageHost& m_host;
    QGroupBox* m_fraSKALEN;
    QCheckBox* m_chkBOKF;
    QCheckBox* m_chkBOKFS;
    QPushButton* m_cmdFARBEN[2];
    QPushButton* m_cmdOK;
    QPushButton* m_cmdABBRECHEN;
    std::int32_t m_colours[2] = {0xFFFFFF, 0xFFFFFF};
};
