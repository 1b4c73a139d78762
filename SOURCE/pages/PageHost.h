#pragma once
// PageHost: what a result page and the layout dialog reach of the main
// window — the working context, the start screen's progress bar, the page in
// front and the commands their keys run.
#include <QSizeF>
#include <QString>

class ProgressReporter;
class ResultPage;
class WorkingContext;

class PageHost {
public:
    virtual ~PageHost() = default;

    virtual WorkingContext& context() = 0;
    // The start screen's progress bar; none while the start screen is closed.
    virtual ProgressReporter* progress() = 0;
    // The inner size of the main window, which bounds the page's header and footer.
    virtual QSizeF frameSizeMm() const = 0;
    // The active child window when it is a result page, else none.
    virtual ResultPage* activePage() const = 0;
    // The version information's copyright and trademarks (the developers).
    virtual QString copyright() const = 0;
    virtual QString trademarks() const = 0;

    // The status-bar panel commands (10 show ... 15 close), the "&Beenden"
    // and the "&Hilfe" command.
    virtual void stbMAIN_PanelClick(int number) = 0;
    virtual void mnuBEENDEN_Click() = 0;
    virtual void mnuHILFE_Click() = 0;
};
