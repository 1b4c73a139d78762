#pragma once
// RecordCommands: the commands of "&Datei" that work on records — "&Neu",
// "&Öffnen", "&Auswahl", "&Löschen" — and the command panels 8 ("OK") and 9
// ("Abbrechen") that end an input. They own the input form while it is open.
//
// Storing an input ("OK") is one transaction: either the record is written
// whole, with every other record deactivated, or the working copy stays as
// it was.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>

class frmMAIN;
class mdiEINGABE;
class QMdiSubWindow;

class RecordCommands : public QObject {
    Q_OBJECT
public:
    explicit RecordCommands(frmMAIN& main);
    ~RecordCommands() override;

    // The open input form, or null.
    mdiEINGABE* inputForm() const;

    void mnuNEU_Click();
    void mnuOEFFNEN_Click();
    void mnuAUSWAHL_Click();
    void mnuLOESCHEN_Click();
    // Panel 8: stores the input and ends it.
    void panelOK();
    // Panel 9: discards the input, asking first when it holds changes.
    void panelABBRECHEN();
    // Whether the open input may be given up: true when there is none or it
    // holds no changes, else the user's answer to "Änderungen verwerfen?"
    // (a message titled title, No the default). No keeps the form as it is.
    bool mayDiscardInput(const QString& title);

private:
    // Shows the selection dialog in the mode; true when it ended with OK.
    bool selectRecords(const QString& mode);
    void showInputForm();
    void unloadInputForm();
    void enterStart();
    // The ID the input is stored under, asking before an existing record is
    // overwritten; nothing when the user keeps it, or when a new record
    // would need a number beyond the highest one. existing tells which.
    std::optional<std::int32_t> recordIdFor(const QString& code, bool& existing);
    // Writes the input under the ID in one transaction; false when nothing
    // was stored.
    bool store(std::int32_t id, bool existing);

    frmMAIN& m_main;
    QPointer<mdiEINGABE> m_input;
    QPointer<QMdiSubWindow> m_inputWindow;
};
