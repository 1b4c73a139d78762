#pragma once
// MainWindowFixture: the main fixture with the demo records cleared, so a
// test writes exactly the records it needs into the working copy.
#include "EvaluationCommands.h"
#include "MainFixture.h"
#include "SampleRecords.h"

#include <QAction>
#include <QMenu>

struct MainWindowFixture : MainFixture {
    explicit MainWindowFixture(const QString& language = "de") : MainFixture(language) { clearRecords(cnnX()); }

    Connection& cnnX() { return db(); }

    // Opens "&Auswerten" and chooses one of its items, as the user does.
    void choose(const QString& item)
    {
        window->evaluation().mnuAUSWERTEN_Click();
        window->action(item)->trigger();
    }
};
