#pragma once
// StartupView: what start-up and AKTANZEIGEN need of the main window. The
// main window implements it; tests use a recording stand-in, so the working
// context runs without any window.
#include <QString>

class StartupView {
public:
    virtual ~StartupView() = default;
    // Switches captions, menus and panels to English (SPRACHE = 1).
    virtual void setEnglish() = 0;
    // Sets text and tooltip of status-bar panel number (1 to 15).
    virtual void setPanel(int number, const QString& text, const QString& toolTip) = 0;
    // Start-up has passed the checks that end the program at once: the
    // window may show (and paint) while the working copy is being made.
    virtual void showWindow() {}
};
