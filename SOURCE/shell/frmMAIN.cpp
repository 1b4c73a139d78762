/*
 * Main window. It builds the menu bar from MenuTree, the fifteen status-bar panels from Panels and
 * the shortcuts, then lets the record, evaluation and page command classes and Compaction register
 * their own menu items and panels. Menu items and command panels run through runCommand, which
 * sets m_busy and disables the menu bar and command panels so that commands never overlap.
 * setState decides which menus and panels appear for the start screen, input, result pages and
 * exchange dialogs, and followActiveWindow sets it from the active MDI child. Closing goes through
 * closeEvent: it waits while a command or transaction is running, asks about typed input and
 * unsaved changes, may start the frame program and ends the run once.
 */
#include "frmMAIN.h"

#include "BalanceCapture.h"
#include "Compaction.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "EvaluationCommands.h"
#include "EventWait.h"
#include "FileSystem.h"
#include "HelpViewer.h"
#include "PageCommands.h"
#include "PictureSurface.h"
#include "Pictures.h"
#include "ProgramLayout.h"
#include "ProjectSave.h"
#include "QtDialogService.h"
#include "RecordCommands.h"
#include "ResultPage.h"
#include "RuntimeError.h"
#include "StatusPanel.h"
#include "SystemEnvironment.h"
#include "Value.h"
#include "VersionInfo.h"
#include "WaitCursor.h"
#include "frmAGS4.h"
#include "frmEXPIMP.h"
#include "frmEXPINF.h"
#include "frmINFO.h"
#include "frmVVORGABEN.h"
#include "frmWAAGE.h"
#include "mdiAUTOSTART.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>

namespace {
// The menu tree in design order. A null German text is a separator; a null
// English text keeps the German one in both languages.
struct MenuEntry {
    const char* name;
    const char* parent;     // empty: a menu of the menu bar
    const char* german;
    const char* english;
    // Marks a submenu; later entries name it as their parent.
    bool isMenu = false;
    bool enabled = true;    // as designed
};

// Order matters: createMenus looks up each parent in m_menus, so every menu must come before its
// items.
const MenuEntry MenuTree[] = {
    {"mnuDATEI", "", "&Datei", "&File", true},
    {"mnuNEU", "mnuDATEI", "&Neu", "&New"},
    {"mnuOEFFNEN", "mnuDATEI", "&Öffnen", "&Open"},
    {"mnuAUSWAHL", "mnuDATEI", "&Auswahl", "&Select"},
    {"mnuTRENN0", "mnuDATEI", nullptr, nullptr},
    {"mnuEXPIMP", "mnuDATEI", "&Export-Import", nullptr},
    {"mnuEXPINF", "mnuDATEI", "Export-&Inf.system", nullptr},
    {"mnuAGS4", "mnuDATEI", "AGS&4-Export", "AGS&4 Export"},
    {"mnuLOESCHEN", "mnuDATEI", "&Löschen", "&Delete"},
    {"mnuSCHLIESSEN", "mnuDATEI", "&Schließen", "&Done"},
    {"mnuTRENN1", "mnuDATEI", nullptr, nullptr},
    {"mnuSPEICHERN", "mnuDATEI", "&Speichern", "&Save"},
    {"mnuBEENDEN", "mnuDATEI", "&Beenden", "&Quit"},
    {"mnuAUSWERTEN", "", "&Auswerten", "&Evaluate", true},
    {"mnuEINGABEGRAFIK", "mnuAUSWERTEN", "&Eingabegrafik", "&Graphics of Input Data", false, false},
    {"mnuBERECHNEN", "mnuAUSWERTEN", "&Berechnen", "&Calculate"},
    {"mnuMBERECHNEN", "mnuAUSWERTEN", "&MBerechnen", "Calculate &Multiple", false, false},
    {"mnuFBERECHNEN", "mnuAUSWERTEN", "&FBerechnen", "Calculate &Next", false, false},
    {"mnuNEUBERECHNEN", "mnuAUSWERTEN", "&Neuberechnen", "Calculate &First"},
    {"mnuEXTRAS", "", "E&xtras", "Tools", true},
    {"mnuVVORGABEN", "mnuEXTRAS", "&Vorgaben", "Preset Data"},
    {"mnuWAAGE", "mnuEXTRAS", "W&aage", "Balance"},
    {"mnuVEVORGABEN", "mnuEXTRAS", "&Elektronikvorgaben", "Preset Electronic Data", false, false},
    {"mnuTRENN2", "mnuEXTRAS", nullptr, nullptr},
    {"mnuWERKZEUGE", "mnuEXTRAS", "&Werkzeuge", "Grafic Tools", true, false},
    {"mnuTEXT", "mnuWERKZEUGE", "&Text", "Text"},
    {"mnuPOLYGON", "mnuWERKZEUGE", "&Polygon", "Polygon"},
    {"mnuKREIS", "mnuWERKZEUGE", "&Kreisbogen", "Circle"},
    {"mnuKOMPRIMIEREN", "mnuEXTRAS", "&Komprimieren", "Compact Database"},
    {"mnuFRAGEZEICHEN", "", "&?", nullptr, true},
    {"mnuHILFE", "mnuFRAGEZEICHEN", "&Hilfe", "Help"},
    {"mnuREADME", "mnuFRAGEZEICHEN", "&ReadMe", nullptr},
    {"mnuHINWEISE", "mnuFRAGEZEICHEN", "Hin&weise", nullptr},
    {"mnuTRENN4", "mnuFRAGEZEICHEN", nullptr, nullptr},
    {"mnuINFO", "mnuFRAGEZEICHEN", "&Info", nullptr},
};

// The status-bar panels 1 to 15 as designed; null English texts stay German.
struct PanelEntry {
    const char* german;
    const char* germanTip;
    const char* english;
    const char* englishTip;
};

// Entry i describes panel i + 1; panel 7 has no text and takes up the free width as the status
// line.
const PanelEntry Panels[] = {
    {"Projektspfad/", "", nullptr, nullptr},
    {"Projekt", "", nullptr, nullptr},
    {"/", "", nullptr, nullptr},
    {"Programm", "", nullptr, nullptr},
    {"/", "", nullptr, nullptr},
    {"Datensatz", "", nullptr, nullptr},
    {"", "", nullptr, nullptr},
    {"OK", "Eingabedaten speichern", "OK", "Save input-data"},
    {"Abbrechen", "Eingabedaten verwerfen", "Cancel", "Discard input-data"},
    {"Anzeigen", "Ausgabeseite anzeigen", "Show", "Show another page"},
    {"Drucken", "Ausgabeseite drucken", "Print", "Print loaded pages"},
    {"Kopie", "Bildschirmkopie speichern", "Copy", "Save Screenshot"},
    {"Word", "Ausgabeseite in ein Word-Dokument übertragen", "Word", "Send current page to word"},
    {"AutoCAD", "Ausgabeseite in eine AutoCAD-Zeichnung übertragen", "AutoCAD", "Send current page to AutoCAD"},
    {"Schließen", "Zurück zum Startbildschirm", "Close", "Back to the front window"},
};

// Panels 8 to 15 are the command panels, shown, pressed and enabled together.
constexpr int FirstCommandPanel = 8;
constexpr int LastCommandPanel = 15;
// How long a pressed panel is shown inset after the mouse goes down.
constexpr int PanelPressMilliseconds = 250;
// The help topic of the compaction question when saving.
constexpr int CompactionHelpTopic = 34;
// The save offers compaction only when the working copy is larger than this.
constexpr float CompactionQuestionMegabytes = 10.0f;
const QString HelpTitle = QStringLiteral("?/Hilfe");

bool isCommandPanel(int number)
{
    return number >= FirstCommandPanel && number <= LastCommandPanel;
}

// The Help button of a message box opens the help viewer at its topic.
void openHelpFromMessage(const QString& file, int topic)
{
    // Errors while opening help are reported under the help title, not under the message box's
    // title.
    ErrorHandler handler(HelpTitle);
    handler.step([&] { HelpViewer::open(file, HelpTitle, topic); });
}
}

frmMAIN::frmMAIN(const QString& programFolder, SystemEnvironment* environment)
    : m_environment(environment ? *environment : SystemEnvironment::instance()),
      m_context(programFolder, environment)
{
    setObjectName("frmMAIN");
    setWindowTitle("Terravis");
    setWindowIcon(Pictures::familyIcon());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("mdiMAIN");
    setCentralWidget(m_mdi);
    // Each activation of an MDI child lets the window adjust its menus and panels.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMAIN::followActiveWindow);
    createMenus();
    createStatusBar();
    createKeys();
    // The command classes register their menu items and panels themselves.
    m_records = new RecordCommands(*this);
    m_evaluation = std::make_unique<EvaluationCommands>(*this);
    m_pages = std::make_unique<PageCommands>(*this);
    Compaction::registerIn(*this, m_context);
    QtDialogService::setHelpHandler(openHelpFromMessage);
    // A session end closes the window in Windows mode, which skips the save questions.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMAIN::endSession);
}

frmMAIN::~frmMAIN()
{
    // The child windows are hidden while the base classes are destroyed; the
    // activations that causes must not reach this window any more.
    disconnect(m_mdi, nullptr, this, nullptr);
    // Removed so that message boxes shown after this window has gone no longer open help through
    // it.
    QtDialogService::setHelpHandler(nullptr);
}

void frmMAIN::createMenus()
{
    for (const MenuEntry& entry : MenuTree) {
        const QString name = QString::fromLatin1(entry.name);
        // An empty parent finds no menu and gives null, so the entry goes on the menu bar;
        // separators and plain items need a parent already built.
        QMenu* parent = m_menus.value(QString::fromLatin1(entry.parent));
        QAction* action = nullptr;
        if (entry.isMenu) {
            auto* menu = new QMenu(QString::fromUtf8(entry.german), this);
            menu->setObjectName(name);
            m_menus.insert(name, menu);
            // The returned action is stored as well, so setState and setEnglish can enable or
            // rename whole menus by name.
            action = parent ? parent->addMenu(menu) : menuBar()->addMenu(menu);
        } else if (!entry.german) {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(QString::fromUtf8(entry.german));
        }
        action->setObjectName(name);
        // Entries designed as disabled start off, until a command class enables them.
        action->setEnabled(entry.enabled);
        m_actions.insert(name, action);
    }
    connectCommand("mnuEXPIMP", [this] { mnuEXPIMP_Click(); });
    connectCommand("mnuEXPINF", [this] { mnuEXPINF_Click(); });
    connectCommand("mnuAGS4", [this] { mnuAGS4_Click(); });
    // The close commands run outside the command scope: while a command
    // runs, the window refuses to close.
    connect(action("mnuSCHLIESSEN"), &QAction::triggered, this, &frmMAIN::mnuSCHLIESSEN_Click);
    connect(action("mnuBEENDEN"), &QAction::triggered, this, &frmMAIN::mnuBEENDEN_Click);
    connectCommand("mnuSPEICHERN", [this] { mnuSPEICHERN_Click(); });
    connectCommand("mnuVVORGABEN", [this] { mnuVVORGABEN_Click(); });
    connectCommand("mnuWAAGE", [this] { mnuWAAGE_Click(); });
    // Refreshed each time the "?" menu opens, because the help files can appear or vanish while
    // the program runs.
    connect(menu("mnuFRAGEZEICHEN"), &QMenu::aboutToShow, this, &frmMAIN::mnuFRAGEZEICHEN_Click);
    connectCommand("mnuHILFE", [this] { mnuHILFE_Click(); });
    connectCommand("mnuREADME", [this] { mnuREADME_Click(); });
    connectCommand("mnuHINWEISE", [this] { mnuHINWEISE_Click(); });
    connectCommand("mnuINFO", [this] { mnuINFO_Click(); });
}

void frmMAIN::connectCommand(const QString& name, std::function<void()> command)
{
    // caption is read when the item fires, so the error title follows the current language.
    connect(action(name), &QAction::triggered, this,
            [this, name, command = std::move(command)] { runCommand(caption(name), command); });
}

void frmMAIN::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("stbMAIN");
    bar->setSizeGripEnabled(false);
    int commandWidth = 0;
    // Widest text of every panel in both languages, so switching to English never changes the
    // command panels' width.
    for (const PanelEntry& entry : Panels)
        for (const char* text : {entry.german, entry.english})
            if (text)
                commandWidth = qMax(commandWidth, fontMetrics().horizontalAdvance(QString::fromUtf8(text)));
    for (int number = 1; number <= 15; ++number) {
        const PanelEntry& entry = Panels[number - 1];
        auto* panel = new StatusPanel(number, bar);
        panel->setObjectName(QString("stbMAIN_%1").arg(number));
        panel->setText(QString::fromUtf8(entry.german));
        panel->setToolTip(QString::fromUtf8(entry.germanTip));
        if (isCommandPanel(number)) {
            // One common width for the command panels, wide enough in both languages.
            panel->setFixedWidth(commandWidth + 24);
            panel->setAlignment(Qt::AlignCenter);
        }
        // Only the x position matters; stbMAIN_MouseDown finds the panel itself.
        connect(panel, &StatusPanel::mouseDown, this, [this](int, int x) { stbMAIN_MouseDown(x); });
        connect(panel, &StatusPanel::clicked, this, &frmMAIN::stbMAIN_PanelClick);
        // Stretch factor 1 lets panel 7 take all the free width.
        bar->addWidget(panel, number == 7 ? 1 : 0);
        m_panels << panel;
    }
    // Start hides every command panel and leaves only Datei, Auswerten and Extras enabled.
    setState(State::Start);
}

void frmMAIN::createKeys()
{
    // Alt+Q closes like Beenden, outside runCommand; F1 runs help as a command like the menu item.
    auto* quit = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &frmMAIN::mnuBEENDEN_Click);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [this] { runCommand(caption("mnuHILFE"), [this] { mnuHILFE_Click(); }); });
}

StatusPanel* frmMAIN::panel(int number) const
{
    // QList::value gives null for numbers outside 1 to 15.
    return m_panels.value(number - 1);
}

QAction* frmMAIN::action(const QString& name) const
{
    return m_actions.value(name);
}

QMenu* frmMAIN::menu(const QString& name) const
{
    return m_menus.value(name);
}

QString frmMAIN::caption(const QString& name) const
{
    const QAction* item = action(name);
    // An unknown name gives a null caption.
    return item ? withoutAcceleratorMarker(item->text()) : QString();
}

QString frmMAIN::withoutAcceleratorMarker(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    // A single "&" is dropped and "&&" becomes "&": "&Datei" gives "Datei", "A&&B" gives "A&B",
    // and a trailing "&" is dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&')
            text += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == '&')
            text += caption[++i];
    }
    return text;
}

void frmMAIN::setState(State state)
{
    m_state = state;
    const bool page = state == State::Page || state == State::MultiplePage;
    // Datei is enabled only on the start screen, Auswerten also on result pages, and Extras on
    // single pages but not multiple ones.
    action("mnuDATEI")->setEnabled(state == State::Start);
    action("mnuAUSWERTEN")->setEnabled(state == State::Start || page);
    action("mnuEXTRAS")->setEnabled(state == State::Start || state == State::Page);
    // An exchange dialog changes only the menus; the panels stay as they were.
    if (state == State::Exchange)
        return;
    for (int number = FirstCommandPanel; number <= LastCommandPanel; ++number) {
        // Panel 14 (AutoCAD) is hidden by every result page when it becomes active.
        const bool shown = (state == State::Input && number <= 9)
            || (page && number >= 10 && number != 14);
        // Reset to raised so that a panel pressed before the change does not come back inset.
        panel(number)->setBevel(StatusPanel::Bevel::Raised);
        panel(number)->setVisible(shown);
    }
}

void frmMAIN::followActiveWindow(QMdiSubWindow* window)
{
    // Nothing is active while another top-level window has the focus; the
    // input form and the exchange dialogs set their states themselves.
    if (!window || m_state == State::Exchange)
        return;
    // Windows that are neither a result page nor the start screen leave the state as it is.
    if (const auto* page = dynamic_cast<const ResultPage*>(window->widget()))
        setState(page->multiple() ? State::MultiplePage : State::Page);
    else if (window == m_startWindow)
        setState(State::Start);
}

ProgressReporter* frmMAIN::progress()
{
    return m_mdiAUTOSTART;
}

QSizeF frmMAIN::frameSizeMm() const
{
    return PictureSurface::widgetSizeMm(*m_mdi->viewport());
}

ResultPage* frmMAIN::activePage() const
{
    // The child window in front, also while a dialog has the focus.
    QMdiSubWindow* window = m_mdi->currentSubWindow();
    // The start screen and any other child that is not a ResultPage give null.
    return window ? dynamic_cast<ResultPage*>(window->widget()) : nullptr;
}

QString frmMAIN::copyright() const
{
    return VersionInfo::LegalCopyright;
}

QString frmMAIN::trademarks() const
{
    return VersionInfo::LegalTrademarks;
}

void frmMAIN::setEnglish()
{
    setWindowTitle("Terravis");
    // Only entries with both texts change; separators have no German text, and a null English text
    // keeps the German one.
    for (const MenuEntry& entry : MenuTree)
        if (entry.german && entry.english)
            action(QString::fromLatin1(entry.name))->setText(QString::fromUtf8(entry.english));
    for (int number = 1; number <= 15; ++number) {
        const PanelEntry& entry = Panels[number - 1];
        // Only the panels with English texts, 8 to 15, are changed.
        if (entry.english) {
            panel(number)->setText(QString::fromUtf8(entry.english));
            panel(number)->setToolTip(QString::fromUtf8(entry.englishTip));
        }
    }
}

void frmMAIN::setPanel(int number, const QString& text, const QString& toolTip)
{
    if (StatusPanel* target = panel(number)) {
        target->setText(text);
        target->setToolTip(toolTip);
    }
}

void frmMAIN::setPanelCommand(int number, std::function<void()> command)
{
    // Replaces any command already set for that panel; stbMAIN_PanelClick looks it up by number.
    m_panelCommands.insert(number, std::move(command));
}

void frmMAIN::AKTANZEIGEN()
{
    m_context.AKTANZEIGEN(*this);
}

QString frmMAIN::helpFile() const
{
    // The help, readme and hints files lie in the program folder and are named after the program
    // title.
    return FileSystem::join(m_context.programFolder(), WorkingContext::ProgramTitle + ".hlp");
}

QString frmMAIN::readMeFile() const
{
    return FileSystem::join(m_context.programFolder(), WorkingContext::ProgramTitle + ".doc");
}

QString frmMAIN::hintsFile() const
{
    return FileSystem::join(m_context.programFolder(), WorkingContext::ProgramTitle + "_H.doc");
}

bool frmMAIN::startUp()
{
    const WorkingContext::StartResult result = m_context.start(*this);
    // Only an ended start returns false; marking the window as ended lets closeEvent skip the
    // unload questions.
    if (result == WorkingContext::StartResult::Ended) {
        // The hand-over could not be written once the window showed.
        hide();
        m_ended = true;
        return false;
    }
    // Start-up abandoned before the window showed: the window as far as it was built.
    if (!isVisible())
        showOnScreen();
    // Other users are reported only after a full start, not after the other start results.
    if (result == WorkingContext::StartResult::Started && !m_context.otherUsers().isEmpty())
        DialogService::instance().msgBox(m_context.otherUsersMessage(), Msg::OkOnly | Msg::Information,
                                         WorkingContext::ProgramTitle);
    return true;
}

void frmMAIN::showWindow()
{
    // The start screen is in place before the window shows: the window's
    // first paint is the start screen, not an empty frame painted again.
    ErrorHandler handler(WorkingContext::ProgramTitle);
    // A failure while loading the start screen is reported, and the window still shows.
    handler.step([&] { loadStartScreen(); });
    showOnScreen();
    // Painted now, while the working copy is made; the user's input waits
    // until start-up has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmMAIN::showOnScreen()
{
    // Without a window manager (a bare X server) maximising does nothing:
    // the window takes the screen's free area itself first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void frmMAIN::loadStartScreen()
{
    // The start screen also serves as the progress reporter returned by progress.
    m_mdiAUTOSTART = new mdiAUTOSTART(m_context.SPRACHE());
    // Maximised and without a control box: it is closed only with the program.
    m_startWindow = m_mdi->addSubWindow(m_mdiAUTOSTART, Qt::SubWindow | Qt::FramelessWindowHint);
    m_startWindow->setObjectName("mdiAUTOSTART_window");
    m_startWindow->showMaximized();
}

// Closing -----------------------------------------------------------------

void frmMAIN::mnuSCHLIESSEN_Click()
{
    // RUECKKEHR set means Form_QueryUnload starts the frame program after closing.
    closeByCode(true);
}

void frmMAIN::mnuBEENDEN_Click()
{
    closeByCode(false);
}

void frmMAIN::closeByCode(bool returnToFrame)
{
    m_context.RUECKKEHR = returnToFrame;
    // Tells closeEvent that the program closed itself, which it reads once and resets.
    m_unloadMode = UnloadMode::Code;
    close();
}

void frmMAIN::endSession()
{
    m_unloadMode = UnloadMode::Windows;
    close();
}

void frmMAIN::closeEvent(QCloseEvent* event)
{
    const UnloadMode mode = m_unloadMode;
    // Every close that code or a session end did not start counts as one from the control menu.
    m_unloadMode = UnloadMode::ControlMenu;
    // A command that lets window events run may still be writing in its
    // transaction: the end of the run would close the working copy under it
    // and drop its changes. The window stays until the command has ended.
    if (!m_ended && (m_busy || m_context.cnnX().inTransaction())) {
        event->ignore();
        return;
    }
    // After Form_Unload or an ended start, the window just closes without further questions.
    if (!m_ended) {
        // A typed record is not given up without a question (Alt+Q, "Schließen").
        if (mode != UnloadMode::Windows && m_records && !m_records->mayDiscardInput(caption("mnuBEENDEN"))) {
            event->ignore();
            return;
        }
        if (!Form_QueryUnload(mode)) {
            event->ignore();
            return;
        }
        Form_Unload();
    }
    event->accept();
}

bool frmMAIN::Form_QueryUnload(UnloadMode mode)
{
    ErrorHandler handler(WorkingContext::ProgramTitle);
    bool proceed = true;
    if (handler.step([&] {
            // No question at a session end or when the project is unchanged.
            if (mode == UnloadMode::Windows || !m_context.GEAENDERT)
                return;
            const QString& project = m_context.PROJEKT();
            const int answer = DialogService::instance().msgBox(
                m_context.text("Sollen die Änderungen in Projekt " + project + " gespeichert werden?",
                               "Do you want to save changes to project " + project + "?"),
                Msg::YesNoCancel | Msg::Question, caption("mnuBEENDEN"));
            if (answer == Msg::Cancel) {
                proceed = false;
            } else if (answer == Msg::No) {
                // The changes are given up: nothing is left to keep.
                m_context.GEAENDERT = false;
            } else if (answer == Msg::Yes) {
                mnuSPEICHERN_Click();
                // The working copy is deleted at the end of the run: after a
                // failed save the program stays open so nothing is lost.
                proceed = !m_context.GEAENDERT;
            }
        }) == ErrorHandler::Cancelled)
        return true;
    if (!proceed)
        return false;
    handler.step([&] {
        // Code and session closes start the frame program only with RUECKKEHR set; a close from
        // the control menu always tries.
        if (mode != UnloadMode::ControlMenu && !m_context.RUECKKEHR)
            return;
        const QString frame = ProgramLayout::framePath(m_context.programFolder());
        // A missing frame program is skipped without a message; a failed start is reported as
        // FileNotFound.
        if (FileSystem::fileExists(frame) && !m_environment.startProgram(frame))
            throw RuntimeError(RuntimeError::FileNotFound, "Cannot start " + frame);
    });
    return true;
}

void frmMAIN::Form_Unload()
{
    // Help is closed and the children are closed before the run ends; the pointers are cleared
    // because the start window goes with them.
    HelpViewer::closeCurrent();
    m_mdi->closeAllSubWindows();
    m_mdiAUTOSTART = nullptr;
    m_startWindow = nullptr;
    m_context.endRun();
    m_ended = true;
}

// Record and maintenance commands --------------------------------------------

void frmMAIN::mnuSPEICHERN_Click()
{
    const QString title = caption("mnuSPEICHERN");
    ErrorHandler handler(title);
    float size = 0;
    // The working copy's size in megabytes decides whether compaction is offered.
    if (handler.step([&] { size = Compaction::megabytes(FileSystem::fileSize(m_context.XMDBPFAD())); }) == ErrorHandler::Cancelled)
        return;
    if (handler.step([&] {
            // 12.5 MB asks about compaction, while exactly 10 MB does not.
            if (size <= CompactionQuestionMegabytes)
                return;
            const QString megabytes = Value(size).toText();
            const int answer = DialogService::instance().msgBox(
                m_context.text("Datenbank hat " + megabytes + " MB erreicht! \nSoll die Datei komprimiert werden?",
                               "Database reaches " + megabytes + " MB! \nDo you want to compact the file?"),
                Msg::YesNo | Msg::Question | Msg::HelpButton, title, helpFile(), CompactionHelpTopic);
            if (answer == Msg::Yes)
                Compaction(m_context, caption("mnuKOMPRIMIEREN")).KOMPRIMIEREN();
        }) == ErrorHandler::Cancelled)
        return;
    WaitCursor hourglass;
    // Written into the project under its lock, merged with what others
    // saved meanwhile; only a completed save clears the changes.
    handler.step([&] {
        if (ProjectSave(m_context, title).save())
            m_context.GEAENDERT = false;
    });
    // Records others saved may be active ones.
    handler.step([&] { AKTANZEIGEN(); });
}

void frmMAIN::mnuEXPIMP_Click()
{
    // Only what this dialog reports counts, not a Tag left by another one.
    Tag.clear();
    runExchangeDialog("mnuEXPIMP", [&] {
        frmEXPIMP dialog(m_context, Tag, this);
        DialogService::instance().exec(dialog);
    });
    // Only a confirmed exchange marks the project changed.
    if (Tag != "OK")
        return;
    m_context.GEAENDERT = true;
    // Imported records may be active ones.
    AKTANZEIGEN();
}

void frmMAIN::mnuEXPINF_Click()
{
    runExchangeDialog("mnuEXPINF", [&] {
        // The start screen's progress bar is passed only while the start screen exists.
        frmEXPINF dialog(m_context, m_mdiAUTOSTART ? m_mdiAUTOSTART->pgbBERECHNEN() : nullptr, this);
        DialogService::instance().exec(dialog);
    });
}

void frmMAIN::mnuAGS4_Click()
{
    bool changed = false;
    runExchangeDialog("mnuAGS4", [&] {
        frmAGS4 dialog(m_context, m_mdiAUTOSTART, this);
        DialogService::instance().exec(dialog);
        // Read before the dialog goes out of scope at the end of the lambda.
        changed = dialog.changed();
    });
    // Sample fields stored, records calculated.
    if (changed)
        m_context.GEAENDERT = true;
}

void frmMAIN::runExchangeDialog(const QString& item, const std::function<void()>& show)
{
    const State previous = m_state;
    // The exchange state disables the three menus and makes followActiveWindow ignore activations
    // while the dialog is open.
    setState(State::Exchange);
    ErrorHandler handler(caption(item));
    handler.step(show);
    // The earlier state comes back once the step has returned.
    setState(previous);
}

void frmMAIN::mnuVVORGABEN_Click()
{
    ErrorHandler handler(caption("mnuVVORGABEN"));
    bool stored = false;
    bool quit = false;
    handler.step([&] {
        frmVVORGABEN dialog(m_context, this);
        // The dialog's cancel request acts like a click on panel 9.
        connect(&dialog, &frmVVORGABEN::cancelPanelRequested, this, [this] { stbMAIN_PanelClick(9); });
        connect(&dialog, &frmVVORGABEN::helpRequested, this, &frmMAIN::mnuHILFE_Click);
        // The presets command holds the scope while the balance is awaited.
        dialog.balance().setCommandHost(this, BalanceCapture::Scope::Held);
        stored = DialogService::instance().exec(dialog) == QDialog::Accepted;
        quit = dialog.quitRequested();
    });
    // The presets are their own database, shared by every project: only
    // where they live in the working copy do they change the project.
    if (stored && m_context.developmentContext())
        m_context.GEAENDERT = true;
    // Beenden is run only after the dialog has been destroyed.
    if (quit)
        mnuBEENDEN_Click();
}

void frmMAIN::mnuWAAGE_Click()
{
    frmWAAGE dialog(m_environment, m_context.SPRACHE(), this);
    DialogService::instance().exec(dialog);
}

// Info and help -------------------------------------------------------------

void frmMAIN::mnuFRAGEZEICHEN_Click()
{
    // Each help item is enabled only when its file exists.
    action("mnuHILFE")->setEnabled(FileSystem::fileExists(helpFile()));
    action("mnuREADME")->setEnabled(FileSystem::fileExists(readMeFile()));
    action("mnuHINWEISE")->setEnabled(FileSystem::fileExists(hintsFile()));
}

void frmMAIN::mnuHILFE_Click()
{
    WaitCursor hourglass;
    ErrorHandler handler(caption("mnuHILFE"));
    handler.step([&] { HelpViewer::open(helpFile(), HelpTitle); });
}

void frmMAIN::mnuREADME_Click()
{
    openDocument(readMeFile(), "?/ReadMe");
}

void frmMAIN::mnuHINWEISE_Click()
{
    openDocument(hintsFile(), "?/Hinweise");
}

void frmMAIN::openDocument(const QString& file, const QString& title)
{
    WaitCursor hourglass;
    ErrorHandler handler(title);
    handler.step([&] {
        // A missing file is reported as FileNotFound, and a file no application can open as
        // CannotCreateObject.
        if (!FileSystem::fileExists(file))
            throw RuntimeError::concerning(RuntimeError::FileNotFound, file);
        if (!m_environment.openDocument(file))
            throw RuntimeError(RuntimeError::CannotCreateObject, "No application could be started to open " + file);
    });
}

void frmMAIN::mnuINFO_Click()
{
    frmINFO dialog(m_context, this);
    DialogService::instance().exec(dialog);
}

// Command panels ---------------------------------------------------------------

void frmMAIN::stbMAIN_MouseDown(int x)
{
    // The pressed panel is found by its x position among the visible command panels and shown
    // inset for PanelPressMilliseconds before the click is handled.
    for (int number = FirstCommandPanel; number <= LastCommandPanel; ++number) {
        StatusPanel* target = panel(number);
        if (target->isVisible() && target->left() <= x && x <= target->left() + target->width())
            target->setBevel(StatusPanel::Bevel::Inset);
    }
    EventWait::pause(PanelPressMilliseconds);
}

void frmMAIN::stbMAIN_PanelClick(int number)
{
    StatusPanel* clicked = panel(number);
    if (!clicked)
        return;
    // Panels without a registered command do nothing; a command's error title is the panel's text.
    if (const auto command = m_panelCommands.value(number))
        runCommand(clicked->text(), command);
    // Only command panels were set inset by the mouse press, so only they are raised again.
    if (isCommandPanel(number))
        clicked->setBevel(StatusPanel::Bevel::Raised);
    WaitCursor::normal();
}

bool frmMAIN::runCommand(const QString& title, const std::function<void()>& body)
{
    // While a command runs, a second one is refused without running its body and false is
    // returned.
    if (!beginCommand())
        return false;
    ErrorHandler handler(title);
    try {
        body();
    } catch (const std::exception& exception) {
        // An invalid property value or a cancelled common dialog ends the command silently.
        const RuntimeError error = RuntimeError::of(exception);
        // InvalidPropertyValue and CommonDialogCancelled end the command silently; every other
        // error is reported under the title.
        if (error.number() != RuntimeError::InvalidPropertyValue
            && error.number() != RuntimeError::CommonDialogCancelled)
            handler.report(error);
    }
    endCommand();
    return true;
}

bool frmMAIN::beginCommand()
{
    // Also stops a command that lets events run from starting another one.
    if (m_busy)
        return false;
    m_busy = true;
    setCommandControlsEnabled(false);
    return true;
}

void frmMAIN::endCommand()
{
    setCommandControlsEnabled(true);
    m_busy = false;
}

void frmMAIN::showStatus(const QString& text)
{
    // Panel 7 is the stretching status line.
    panel(7)->setText(text);
}

void frmMAIN::setCommandControlsEnabled(bool enabled)
{
    // The menu bar and panels 8 to 15 are switched together; other panels stay enabled.
    menuBar()->setEnabled(enabled);
    for (int number = FirstCommandPanel; number <= LastCommandPanel; ++number)
        panel(number)->setEnabled(enabled);
}
