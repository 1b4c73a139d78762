#pragma once
// frmAUSWAHL: the record-selection dialog of "&Öffnen", "&Auswahl" and
// "&Löschen". It lists every record (never the multiple-evaluation
// pseudo-record, ID 0) sorted by code, with the active ones selected, and on
// OK makes exactly the selected ones active. Its mode comes in through the
// main window's Tag ("O", "A", "L") and its result goes back the same way
// ("OK" or "Abbrechen").
//
// Each list entry keeps its record's ID and comment, so the entries are
// paired with the records by key, not by position.
#include <QDialog>
#include <cstdint>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class WorkingContext;

class frmAUSWAHL : public QDialog {
    Q_OBJECT
public:
    // Tag: the main window's Tag, read for the mode and written with the
    // result. area: the main window's inner area the dialog is placed over.
    frmAUSWAHL(WorkingContext& context, QString& Tag, QWidget* area);

    QListWidget* lstKEN() const { return m_lstKEN; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }
    // The record ID of a list entry.
    static std::int32_t recordId(const QListWidgetItem* entry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void Form_Load();
    void lstKEN_Click(QListWidgetItem* clicked);
    void cmdOK_Click();
    void cmdABBRECHEN_Click();
    // Whether the record has been evaluated on its own (an A1 row whose
    // results are valid).
    bool evaluatedAlone(std::int32_t id);

    WorkingContext& m_context;
    QString& m_tag;
    QString m_mode;
    QWidget* m_area;
    QListWidget* m_lstKEN;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdABBRECHEN;
    bool m_filling = false;
};
