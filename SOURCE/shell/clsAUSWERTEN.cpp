/*
 * Carries out the "&Auswerten" menu for the main window: opening the menu counts the active
 * records in E1 and enables or disables the items to match. The calculate and show commands build
 * a result page hidden with loadPage, show it with showPage and then run finishProgress on the
 * start screen's bar. Each command runs its steps through an ErrorHandler; only a Cancelled result
 * counts as not done, and then the progress bar is hidden again. Multiple evaluations use ID 0 for
 * their state and IDM 1 in M1 for their comment.
 */
#include "clsAUSWERTEN.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "EvaluationState.h"
#include "EventWait.h"
#include "Recordset.h"
#include "WaitCursor.h"
#include "clsBERECHNEN.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"
#include "mdiGRAFIK.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>

namespace {
// How long the bar stays full before it is hidden.
constexpr int ProgressPauseMilliseconds = 1500;
const QString ActiveRecords = QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true");
}

clsAUSWERTEN::clsAUSWERTEN(frmMAIN& main)
    : m_main(main)
{
}

void clsAUSWERTEN::setEnabled(const char* name, bool enabled)
{
    m_main.action(QString::fromLatin1(name))->setEnabled(enabled);
}

// Example: one active record whose BONEU is true disables "&Berechnen", "&Eingabegrafik" and
// "&FBerechnen" and enables only "&Neuberechnen"; with BONEU false "&FBerechnen" keeps whatever
// state it had.
void clsAUSWERTEN::mnuAUSWERTEN_Click()
{
    WaitCursor hourglass;
    ErrorHandler handler(m_main.caption("mnuAUSWERTEN"));
    Connection& cnnX = m_main.context().cnnX();
    int count = 0;
    // Stays 0 unless exactly one record is active.
    std::int32_t id = 0;
    if (handler.step([&] {
            Recordset active(cnnX, ActiveRecords);
            count = active.RecordCount();
            if (count == 1)
                id = active.Field("ID").toLong();
        }) != ErrorHandler::Succeeded)
        return;
    if (count == 0) {
        for (const char* name : {"mnuEINGABEGRAFIK", "mnuBERECHNEN", "mnuMBERECHNEN", "mnuFBERECHNEN", "mnuNEUBERECHNEN"})
            setEnabled(name, false);
    } else if (count == 1) {
        bool neu = true;
        // Any result other than Succeeded stops here, leaving the items of the one-record case as
        // they were.
        if (handler.step([&] {
                EvaluationState::ensure(cnnX, id);
                neu = Recordset(cnnX, "SELECT [ID],[BONEU] FROM [A1] WHERE [ID]=?", {Value(id)})
                          .Field("BONEU")
                          .toBoolean();
            }) != ErrorHandler::Succeeded)
            return;
        setEnabled("mnuBERECHNEN", !neu);
        setEnabled("mnuEINGABEGRAFIK", !neu);
        if (neu)
            setEnabled("mnuFBERECHNEN", false);
        setEnabled("mnuMBERECHNEN", false);
        setEnabled("mnuNEUBERECHNEN", true);
    } else {
        setEnabled("mnuBERECHNEN", false);
        // For several records only a cancel stops; another failure of either step still enables
        // the multiple items.
        if (handler.step([&] { EvaluationState::ensureMultipleRecord(cnnX); }) == ErrorHandler::Cancelled)
            return;
        if (handler.step([&] { EvaluationState::ensure(cnnX, 0); }) == ErrorHandler::Cancelled)
            return;
        setEnabled("mnuMBERECHNEN", true);
        setEnabled("mnuEINGABEGRAFIK", true);
        setEnabled("mnuFBERECHNEN", false);
        setEnabled("mnuNEUBERECHNEN", false);
    }
}

void clsAUSWERTEN::showProgress(bool visible)
{
    if (mdiAUTOSTART* start = m_main.startScreen())
        start->pgbBERECHNEN()->setVisible(visible);
}

// Order matters: the bar is painted at 100 and held before it is hidden, then reset to 0 for the
// next run.
void clsAUSWERTEN::finishProgress()
{
    if (mdiAUTOSTART* start = m_main.startScreen())
        start->setProgress(100);
    EventWait::doEvents();
    EventWait::pause(ProgressPauseMilliseconds);
    showProgress(false);
    if (mdiAUTOSTART* start = m_main.startScreen())
        start->setProgress(0);
}

// Closing a matching window also deletes its page, since each page window is made with
// WA_DeleteOnClose.
void clsAUSWERTEN::loadPage(mdiERGEBNIS* page)
{
    QMdiArea* area = m_main.mdiArea();
    // A page loaded before shows older results: the new one takes its place.
    for (QMdiSubWindow* window : area->subWindowList())
        if (window->widget() && window->widget()->objectName() == page->objectName())
            window->close();
    QMdiSubWindow* window = area->addSubWindow(page, Qt::SubWindow | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(page->objectName() + "_window");
    window->hide();
    // Laid out at its maximised size while it is still hidden.
    window->resize(area->viewport()->size());
    page->resize(area->viewport()->size());
    page->load();
}

void clsAUSWERTEN::showPage(mdiERGEBNIS* page)
{
    if (auto* window = qobject_cast<QMdiSubWindow*>(page->parentWidget()))
        window->showMaximized();
    page->setFocus();
}

// Takes the first active record by KEN, renews its evaluation state, calculates, then shows the
// page and only then marks the record calculated.
void clsAUSWERTEN::mnuNEUBERECHNEN_Click()
{
    WaitCursor hourglass;
    ErrorHandler handler(m_main.caption("mnuNEUBERECHNEN"));
    WorkingContext& context = m_main.context();
    Connection& cnnX = context.cnnX();
    showProgress(true);
    std::int32_t id = 0;
    mdiSEITE1* page = nullptr;
    if (handler.run({
            [&] { id = Recordset(cnnX, ActiveRecords + " ORDER BY [KEN]").Field("ID").toLong(); },
            [&] { EvaluationState::renew(cnnX, id); },
        }) != ErrorHandler::Succeeded) {
        showProgress(false);
        return;
    }
    EventWait::doEvents();
    // A calculation that did not reach its end leaves BONEU true: its
    // results are not shown as current.
    mdiAUTOSTART* start = m_main.startScreen();
    // A false BERECHNUNG, or no start screen, ends here before setCalculated, so the record stays
    // uncalculated.
    if (!start || !clsBERECHNEN(context, *start).BERECHNUNG()) {
        showProgress(false);
        return;
    }
    // done is false only for a cancel; other outcomes leave the bar as finishProgress left it.
    const bool done = ErrorHandler::Cancelled != handler.run({
        [&] {
            EventWait::doEvents();
            page = new mdiSEITE1(m_main);
            loadPage(page);
            EventWait::doEvents();
            showPage(page);
            EventWait::doEvents();
        },
        [&] { EvaluationState::setCalculated(cnnX, id); },
        [&] { finishProgress(); },
        [&] { context.GEAENDERT = true; },
    });
    if (!done)
        showProgress(false);
}

void clsAUSWERTEN::mnuBERECHNEN_Click()
{
    WaitCursor hourglass;
    ErrorHandler handler(m_main.caption("mnuBERECHNEN"));
    showProgress(true);
    EventWait::doEvents();
    mdiSEITE1* page = nullptr;
    const bool done = ErrorHandler::Cancelled != handler.run({
        [&] {
            page = new mdiSEITE1(m_main);
            loadPage(page);
            EventWait::doEvents();
            showPage(page);
        },
        [&] { finishProgress(); },
        [&] { m_main.context().GEAENDERT = true; },
    });
    if (!done)
        showProgress(false);
}

// The M1 row is added before the input box is shown; whatever is typed, empty text included,
// becomes KOM.
void clsAUSWERTEN::askMultipleComment()
{
    WorkingContext& context = m_main.context();
    Recordset m1(context.cnnX(), "SELECT * FROM [M1] WHERE [IDM]=1");
    if (!m1.IsEOF())
        return;
    m1.AddNew();
    m1.SetField("IDM", Value(std::int16_t(1)));
    const QString comment = DialogService::instance().inputBox(context.text("Kommentar: ", "Comment: "),
                                                               context.text("Mehrfachauswertung", "Mulitple Calculation"));
    m1.SetField("KOM", Value(comment));
    m1.Update();
}

// The comment is asked first, then the page is built and the state of pseudo-record 0 set
// calculated before the page appears.
void clsAUSWERTEN::mnuMBERECHNEN_Click()
{
    WaitCursor hourglass;
    ErrorHandler handler(m_main.caption("mnuMBERECHNEN"));
    WorkingContext& context = m_main.context();
    Connection& cnnX = context.cnnX();
    mdiMSEITE1* page = nullptr;
    const bool done = ErrorHandler::Cancelled != handler.run({
        [&] { askMultipleComment(); },
        [&] {
            showProgress(true);
            page = new mdiMSEITE1(m_main);
            loadPage(page);
            finishProgress();
        },
        [&] { EvaluationState::setCalculated(cnnX, 0); },
        [&] {
            if (page)
                showPage(page);
        },
        [&] { context.GEAENDERT = true; },
    });
    if (!done)
        showProgress(false);
}

void clsAUSWERTEN::mnuEINGABEGRAFIK_Click()
{
    // As "&Berechnen" for one active record, as "&MBerechnen" (its comment
    // asked for once) for several.
    WaitCursor hourglass;
    ErrorHandler handler(m_main.caption("mnuEINGABEGRAFIK"));
    WorkingContext& context = m_main.context();
    int count = 0;
    mdiGRAFIK* page = nullptr;
    // The count decides whether a multiple-evaluation comment is needed; one record asks nothing.
    const bool done = ErrorHandler::Cancelled != handler.run({
        [&] { count = Recordset(context.cnnX(), ActiveRecords).RecordCount(); },
        [&] {
            if (count > 1)
                askMultipleComment();
        },
        [&] {
            showProgress(true);
            EventWait::doEvents();
            page = new mdiGRAFIK(m_main);
            loadPage(page);
            EventWait::doEvents();
            showPage(page);
        },
        [&] { finishProgress(); },
        [&] { context.GEAENDERT = true; },
    });
    if (!done)
        showProgress(false);
}
