#pragma once
// MainFixture: the main window started on a temporary demo installation
// (records B1-3.2, ID 1, active, and B2-1.5, ID 2) with scripted dialogs, and
// the helpers the record tests share.
#include "Connection.h"
#include "Recordset.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "frmAUSWAHL.h"
#include "frmMAIN.h"

#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <memory>

struct MainFixture {
    TestEnvironment env;
    ScriptedDialogService dialogs;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<frmMAIN> window;

    // When the window starts: with the fixture, or when the test calls
    // start() (after it has prepared the installation).
    enum class Start { Now, Later };

    explicit MainFixture(const QString& language = "de", Start when = Start::Now)
    {
        env.language = language;
        env.decimal = language == "en" ? "." : ",";
        installation = std::make_unique<TestInstallation>(env);
        if (when == Start::Now)
            start();
    }

    // A new main window on the installation, started.
    frmMAIN& start()
    {
        window = std::make_unique<frmMAIN>(installation->programFolder());
        if (!window->startUp())
            qFatal("start-up ended");
        return *window;
    }

    Connection& db() { return window->context().cnnX(); }

    QVariant scalar(const QString& sql, const std::vector<Value>& parameters = {})
    {
        Recordset rows(db(), sql, parameters);
        return rows.IsEOF() ? QVariant() : QVariant(rows.Field(0).toText());
    }
    int count(const QString& sql, const std::vector<Value>& parameters = {})
    {
        return Recordset(db(), sql, parameters).RecordCount();
    }
    // The codes of the active records, sorted.
    QStringList activeCodes()
    {
        QStringList codes;
        for (Recordset rows(db(), "SELECT [KEN] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]"); !rows.IsEOF();
             rows.MoveNext())
            codes << rows.Field("KEN").toText();
        return codes;
    }

    // Answers the next selection dialog by selecting exactly the codes
    // (clicking each one, with Ctrl after the first) and pressing OK, or
    // Abbrechen when cancel is set.
    void selectInDialog(const QStringList& codes, bool cancel = false)
    {
        dialogs.handleDialog([codes, cancel](QDialog& dialog) {
            auto& selection = static_cast<frmAUSWAHL&>(dialog);
            selection.show();
            QListWidget* list = selection.lstKEN();
            list->clearSelection();
            bool first = true;
            for (const QString& code : codes) {
                const QList<QListWidgetItem*> found = list->findItems(code, Qt::MatchExactly);
                if (found.isEmpty())
                    qFatal("no entry %s", qPrintable(code));
                const QRect area = list->visualItemRect(found.front());
                QTest::mouseClick(list->viewport(), Qt::LeftButton,
                                  first ? Qt::NoModifier : Qt::ControlModifier, area.center());
                first = false;
            }
            QTest::mouseClick(cancel ? selection.cmdABBRECHEN() : selection.cmdOK(), Qt::LeftButton);
            return dialog.result();
        });
    }
};
