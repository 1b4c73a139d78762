#pragma once
// frmVVORGABEN: the presets dialog ("Vorgabewerte") — the containers the
// laboratory uses, each with its number, name and mass. It reads the whole
// presets table into a grid when it opens and writes the whole grid back on
// "OK"; the containers are numbered by their rows.
#include <QDialog>
#include <memory>

class BalanceCapture;
class PictureSurface;
class QLineEdit;
class QPushButton;
class QtGridWidget;
class WorkingContext;
class clsDATEN;
class clsFLX;

class frmVVORGABEN : public QDialog {
    Q_OBJECT
public:
    explicit frmVVORGABEN(WorkingContext& context, QWidget* parent = nullptr);
    ~frmVVORGABEN() override;

    QtGridWidget* msgFLX() const { return m_msgFLX; }
    QLineEdit* txtFLX() const { return m_txtFLX; }
    QPushButton* cmdH() const { return m_cmdH; }
    QPushButton* cmdW() const { return m_cmdW; }
    QPushButton* cmdWAAGE() const { return m_cmdWAAGE; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }
    clsFLX& FLX() const { return *m_FLX; }
    // F9 and cmdWAAGE: the containers' masses from the balance.
    BalanceCapture& balance() const { return *m_balance; }

    // Alt+Q asks the main window to quit once the dialog has closed.
    bool quitRequested() const { return m_quit; }

signals:
    // Escape: the main window's "Abbrechen" panel; the dialog stays open.
    void cancelPanelRequested();
    // F1: the main window's help.
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createKeys();
    void Form_Load();
    void cmdOK_Click();

    WorkingContext& m_context;
    std::unique_ptr<clsDATEN> m_presets;
    std::unique_ptr<clsFLX> m_FLX;
    BalanceCapture* m_balance = nullptr;
    QtGridWidget* m_msgFLX;
    QLineEdit* m_txtFLX;
    PictureSurface* m_picFLX;
    QPushButton* m_cmdH;
    QPushButton* m_cmdW;
    QPushButton* m_cmdWAAGE;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdABBRECHEN;
    bool m_quit = false;
};
