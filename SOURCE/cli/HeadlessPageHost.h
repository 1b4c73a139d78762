#pragma once
// HeadlessPageHost: what a result page needs of the main window when there
// is none (the command line prints pages that are never shown): the working
// context and the version information; no progress bar, no page in front,
// and the keys' commands do nothing.
#include "PageHost.h"

class HeadlessPageHost : public PageHost {
public:
    explicit HeadlessPageHost(WorkingContext& context) : m_context(context) {}

    WorkingContext& context() override { return m_context; }
    ProgressReporter* progress() override { return nullptr; }
    QSizeF frameSizeMm() const override;
    ResultPage* activePage() const override { return nullptr; }
    QString copyright() const override;
    QString trademarks() const override;

    void stbMAIN_PanelClick(int) override {}
    void mnuBEENDEN_Click() override {}
    void mnuHILFE_Click() override {}

private:
    WorkingContext& m_context;
};
