#pragma once
// frmMAIN: the main window, frame of the multiple-document interface. It
// owns the working context and its connections for the whole run, the menu
// bar, the status bar stbMAIN with its 15 panels (8 to 15 serve as command
// buttons) and the start screen. What each window state enables is decided
// in one place, setState(); the state follows the active child window.
//
// Every menu and panel command runs inside one command scope, runCommand():
// window events run inside commands (the data access object lets them run
// while it writes), so while one runs the menus and command panels are
// disabled, a second command is refused and the window does not close.
//
// Menus, menu items and panels carry their design names as object names
// (mnuDATEI, mnuSPEICHERN, stbMAIN_8, ...); their German and English texts
// are kept together in the tables of frmMAIN.cpp.
#include "CommandHost.h"
#include "PageHost.h"
#include "StartupView.h"
#include "WorkingContext.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class RecordCommands;
class StatusPanel;
class EvaluationCommands;
class PageCommands;
class mdiAUTOSTART;

class frmMAIN : public QMainWindow, public StartupView, public PageHost, public CommandHost {
    Q_OBJECT
public:
    // The states of the window and the child window in front.
    enum class State {
        Start,          // start screen: "&Datei", "&Auswerten", "E&xtras" enabled, panels 8-15 hidden
        Input,          // input form: the three menus disabled, panels 8 and 9 shown
        Page,           // single-record page: "&Datei" disabled, panels 10-15 shown
        MultiplePage,   // multiple-evaluation page: "&Datei" and "E&xtras" disabled
        Exchange,       // a modal exchange dialog: the three menus disabled, panels unchanged
    };

    // How the window is being closed.
    enum class UnloadMode {
        ControlMenu,    // the close box
        Code,           // "&Schließen" or "&Beenden"
        Windows,        // the session ends
    };

    explicit frmMAIN(const QString& programFolder, SystemEnvironment* environment = nullptr);
    ~frmMAIN() override;

    // Runs start-up and shows the window with the start screen, then names
    // the other users signed in to the project, if any. Returns false when
    // start-up ended the program (a fatal message was shown).
    bool startUp();

    WorkingContext& context() override { return m_context; }
    SystemEnvironment& environment() { return m_environment; }
    QMdiArea* mdiArea() const { return m_mdi; }
    mdiAUTOSTART* startScreen() const { return m_mdiAUTOSTART; }
    // "&Neu", "&Öffnen", "&Auswahl", "&Löschen" and the input panels 8 and 9.
    RecordCommands& records() const { return *m_records; }
    // The commands of "&Auswerten".
    EvaluationCommands& evaluation() const { return *m_evaluation; }
    StatusPanel* panel(int number) const;
    // A menu or menu item by its name; for a menu, the item that opens it.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // The caption of a menu item in the current language as a title shows
    // it: without the accelerator marker "&" ("&&" stands for one "&").
    QString caption(const QString& name) const override;
    static QString withoutAcceleratorMarker(const QString& caption);

    // The mode and result of the record-selection and exchange dialogs.
    QString Tag;

    State state() const { return m_state; }
    void setState(State state);

    // Shows the active records of the working copy in panel 6.
    void AKTANZEIGEN();

    // The program folder's help file, read-me and hints documents.
    QString helpFile() const;
    QString readMeFile() const;
    QString hintsFile() const;

    // PageHost
    ProgressReporter* progress() override;
    QSizeF frameSizeMm() const override;
    ResultPage* activePage() const override;
    QString copyright() const override;
    QString trademarks() const override;

    // StartupView
    void setEnglish() override;
    void setPanel(int number, const QString& text, const QString& toolTip) override;
    // Shows the window maximised with the start screen in front, and lets
    // it paint.
    void showWindow() override;

    // The command of a panel from 8 to 15, run by stbMAIN_PanelClick. A
    // failure that leaves the command is reported titled with the panel's
    // text (errors 380 and 32755 silently) and ends it.
    void setPanelCommand(int number, std::function<void()> command);

    // Runs a command in the command scope. A failure that escapes the
    // command is reported titled with title (errors 380 and 32755 silently).
    // Returns false without running it while another command runs.
    bool runCommand(const QString& title, const std::function<void()>& body);
    // Runs the menu item's command in the command scope when it is chosen.
    void connectCommand(const QString& name, std::function<void()> command) override;
    bool busy() const { return m_busy; }
    // CommandHost: a waiting command's scope; its status in panel 7.
    bool beginCommand() override;
    void endCommand() override;
    void showStatus(const QString& text) override;

public slots:
    void mnuEXPIMP_Click();
    void mnuEXPINF_Click();
    void mnuAGS4_Click();
    void mnuSCHLIESSEN_Click();
    void mnuSPEICHERN_Click();
    void mnuBEENDEN_Click() override;
    void mnuVVORGABEN_Click();
    void mnuWAAGE_Click();
    void mnuFRAGEZEICHEN_Click();
    void mnuHILFE_Click() override;
    void mnuREADME_Click();
    void mnuHINWEISE_Click();
    void mnuINFO_Click();
    // The session ends (shut-down, log-off): the window closes without asking.
    void endSession();
    // Draws the command panels under the mouse position inset and waits 250 ms.
    void stbMAIN_MouseDown(int x);
    // Runs the panel's command; a command panel is raised again afterwards.
    void stbMAIN_PanelClick(int number) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createStatusBar();
    void createKeys();
    void setCommandControlsEnabled(bool enabled);
    // Sets the window state for the child window that became active.
    void followActiveWindow(QMdiSubWindow* window);
    void loadStartScreen();
    void showOnScreen();
    bool Form_QueryUnload(UnloadMode mode);
    void Form_Unload();
    void closeByCode(bool returnToFrame);
    void openDocument(const QString& file, const QString& title);
    // Runs a modal exchange dialog with the menus disabled.
    void runExchangeDialog(const QString& item, const std::function<void()>& show);

    SystemEnvironment& m_environment;
    WorkingContext m_context;
    QMdiArea* m_mdi = nullptr;
    QMdiSubWindow* m_startWindow = nullptr;
    mdiAUTOSTART* m_mdiAUTOSTART = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QList<StatusPanel*> m_panels;
    QHash<int, std::function<void()>> m_panelCommands;
    RecordCommands* m_records = nullptr;
    State m_state = State::Start;
    UnloadMode m_unloadMode = UnloadMode::ControlMenu;
    bool m_ended = false;
    bool m_busy = false;
    std::unique_ptr<EvaluationCommands> m_evaluation;
    std::unique_ptr<PageCommands> m_pages;
};
