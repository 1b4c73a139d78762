#pragma once
// MainWindowFixture: a started main window on a temporary installation with
// the scripted dialog service, and the records a test writes into its
// working copy.
#include "Connection.h"
#include "SampleRecords.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "frmMAIN.h"

#include <QAction>
#include <QMenu>
#include <memory>

struct MainWindowFixture {
    TestEnvironment env;
    ScriptedDialogService dialogs;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<frmMAIN> window;

    explicit MainWindowFixture(const QString& language = "de")
    {
        env.language = language;
        env.decimal = language == "en" ? "." : ",";
        installation = std::make_unique<TestInstallation>(env);
        window = std::make_unique<frmMAIN>(installation->programFolder());
        if (!window->startUp())
            qFatal("start-up ended");
        clearRecords(cnnX());
    }

    Connection& cnnX() { return window->context().cnnX(); }

    // Opens "&Auswerten" and chooses one of its items, as the user does.
    void choose(const QString& item)
    {
        window->mnuAUSWERTEN_Click();
        window->action(item)->trigger();
    }
};
