#pragma once
// frmMAIN: the main window, frame of the multiple-document interface. It owns
// the working context and its connections for the whole run.
#include "StartupView.h"
#include "WorkingContext.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QMdiArea;

class frmMAIN : public QMainWindow, public StartupView {
    Q_OBJECT
public:
    explicit frmMAIN(const QString& programFolder, SystemEnvironment* environment = nullptr);
    ~frmMAIN() override;

    // Runs start-up and shows the window. Returns false when start-up ended
    // the program at once (a fatal message was shown).
    bool startUp();

    WorkingContext& context() { return m_context; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QLabel* panel(int number) const;

    void setEnglish() override;
    void setPanel(int number, const QString& text, const QString& toolTip) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createStatusBar();

    WorkingContext m_context;
    QMdiArea* m_mdi = nullptr;
    QList<QLabel*> m_panels;
    bool m_ended = false;
};
