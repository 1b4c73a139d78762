#pragma once
// mdiEINGABE: the input form of one test record — its code and comment, the
// grain and water densities, and the specimens with container, masses and
// dimensions. Nothing is written before OK; the command panel "OK" calls it
// with the record's ID inside one transaction. Its texts are German in both
// languages.
#include "Grid.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class BalanceCapture;
class PictureSurface;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QtGridWidget;
class WorkingContext;
class clsDATEN;
class clsFLX;

class mdiEINGABE : public QWidget {
    Q_OBJECT
public:
    explicit mdiEINGABE(WorkingContext& context, QWidget* parent = nullptr);
    ~mdiEINGABE() override;

    // Loads the record with the ID into the form.
    void OEFFNEN(std::int32_t AKTID);
    // Checks and writes the input as the record with the ID; true when
    // everything was written. The caller owns the transaction around it.
    bool OK(std::int32_t AKTID);
    // Fills in what the input leaves to the program: the water density,
    // the masses of rows without one (0) and volumes.
    void EINGABEERGAENZEN();
    // Whether the form holds input that is not stored: anything typed,
    // chosen, pasted, or rows added or removed since it was loaded. What is
    // still being typed over a cell counts: it is committed first, as OK
    // would.
    bool unsavedInput();
    // The code check: an empty or blank code is reported and the focus goes
    // back to txtKEN. True when the code is given.
    bool checkCode();

    // The volume text of a specimen from the texts of its diameter and
    // height (d² h π / 4 with π as 3.1415925, two decimals, halves to even);
    // empty when either is no number.
    static QString volumeText(const QString& d, const QString& h);

    QFrame* fraKEN() const { return m_fraKEN; }
    QLineEdit* txtKEN() const { return m_txtKEN; }
    QLineEdit* txtKOM() const { return m_txtKOM; }
    QLineEdit* txtRHS() const { return m_txtRHS; }
    QLineEdit* txtRHW() const { return m_txtRHW; }
    QTabWidget* SSTab() const { return m_SSTab; }
    QLabel* lblRHS(int index) const { return m_lblRHS[index]; }
    QLabel* lblRHW(int index) const { return m_lblRHW[index]; }
    QPushButton* cmdH() const { return m_cmdH; }
    QPushButton* cmdW() const { return m_cmdW; }
    QPushButton* cmdK() const { return m_cmdK; }
    QPushButton* cmdE() const { return m_cmdE; }
    QPushButton* cmdWAAGE() const { return m_cmdWAAGE; }
    QtGridWidget* msgFLX() const { return m_msgFLX; }
    QLineEdit* txtFLX() const { return m_txtFLX; }
    QComboBox* cboFLX() const { return m_cboFLX; }
    clsFLX& FLX() const { return *m_FLX; }
    // F9 and cmdWAAGE: the masses m1, m2 and mC from the balance.
    BalanceCapture& balance() const { return *m_balance; }

signals:
    // Ctrl+S: the command panel "OK".
    void okRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    QWidget* createDensityFields();
    QWidget* createSpecimenPage();
    void createKeys();
    void Form_Load();
    void readPresets();
    void configureGrid();
    // The rows whose container the user just typed, chose or pasted get the
    // container's preset mass in mC, unless the same paste gave them one.
    void containerChanged(const std::vector<Grid::Block>& rows);
    // The row checks before saving: they warn and never stop the save.
    void checkRows();
    void layOut();
    WorkingContext& m_context;
    std::unique_ptr<clsDATEN> m_E1;
    std::unique_ptr<clsDATEN> m_E2;
    std::unique_ptr<clsDATEN> m_presets;
    std::vector<QString> m_containerNames;
    std::vector<float> m_containerMasses;

    QFrame* m_fraKEN;
    QLabel* m_lblKEN;
    QLineEdit* m_txtKEN;
    QLabel* m_lblKOM;
    QLineEdit* m_txtKOM;
    QTabWidget* m_SSTab;
    QLineEdit* m_txtRHS;
    QLineEdit* m_txtRHW;
    QLabel* m_lblRHS[4];
    QLabel* m_lblRHW[4];
    QPushButton* m_cmdH;
    QPushButton* m_cmdW;
    QPushButton* m_cmdK;
    QPushButton* m_cmdE;
    QPushButton* m_cmdWAAGE;
    QtGridWidget* m_msgFLX;
    QLineEdit* m_txtFLX;
    QComboBox* m_cboFLX;
    PictureSurface* m_picFLX;
    std::unique_ptr<clsFLX> m_FLX;
    BalanceCapture* m_balance = nullptr;
    bool m_checkingCode = false;
    bool m_changed = false;
};
