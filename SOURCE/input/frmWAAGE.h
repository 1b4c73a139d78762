#pragma once
// frmWAAGE: the balance settings ("Waage") — the serial port the balance is
// connected to (one the system lists, or a path typed by hand), the command
// set it speaks, the line's settings and how long to wait for a stable
// weight. "Test" asks the balance for a weight with the settings as they
// stand in the dialog and shows the answer or the failure. "OK" keeps the
// settings in the user's settings store; "Abbrechen" keeps what was there.
#include "BalanceSettings.h"

#include <QDialog>

class BalanceReader;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class SystemEnvironment;
struct BalanceFailure;

class frmWAAGE : public QDialog {
    Q_OBJECT
public:
    frmWAAGE(SystemEnvironment& environment, short sprache, QWidget* parent = nullptr);
    ~frmWAAGE() override;

    // The settings as the dialog's fields give them.
    BalanceSettings settings() const;

    QComboBox* cboPORT() const { return m_cboPORT; }
    QComboBox* cboBEFEHLSSATZ() const { return m_cboBEFEHLSSATZ; }
    QComboBox* cboBAUD() const { return m_cboBAUD; }
    QComboBox* cboDATENBITS() const { return m_cboDATENBITS; }
    QComboBox* cboPARITAET() const { return m_cboPARITAET; }
    QComboBox* cboSTOPPBITS() const { return m_cboSTOPPBITS; }
    QComboBox* cboFLUSS() const { return m_cboFLUSS; }
    QDoubleSpinBox* txtZEIT() const { return m_txtZEIT; }
    QPushButton* cmdTEST() const { return m_cmdTEST; }
    // What "Test" waits for, while it waits.
    QLabel* lblTEST() const { return m_lblTEST; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }

private:
    void createControls();
    void showSettings(const BalanceSettings& settings);
    void showLine(const SerialLine& line);
    void commandSetChosen();
    void cmdTEST_Click();
    void cmdOK_Click();
    void tested();
    void weighed(double grams);
    void failed(const BalanceFailure& failure);
    QString text(const char* german, const char* english) const;

    SystemEnvironment& m_environment;
    short m_sprache;
    QComboBox* m_cboPORT;
    QComboBox* m_cboBEFEHLSSATZ;
    QComboBox* m_cboBAUD;
    QComboBox* m_cboDATENBITS;
    QComboBox* m_cboPARITAET;
    QComboBox* m_cboSTOPPBITS;
    QComboBox* m_cboFLUSS;
    QDoubleSpinBox* m_txtZEIT;
    QPushButton* m_cmdTEST;
    QLabel* m_lblTEST;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdABBRECHEN;
    BalanceReader* m_test = nullptr;
};
