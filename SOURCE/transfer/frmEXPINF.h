#pragma once
// frmEXPINF: the export into the company information system (the database
// "KENINF" in the database folder). It sends a record of the current
// project there: its code and comment, a header naming project, source
// program ("IG"), responsible person and date, and the dry density, the
// water content in percent and the void ratio of its results. A record is
// created anew, or the one selected on the right has its values replaced;
// clicking the selected entry again clears the selection.
//
// One record's export is one transaction of the information system: it
// arrives whole or, when it ends early, not at all.
#include "clsDATEN.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class WorkingContext;

class frmEXPINF : public QDialog {
    Q_OBJECT
public:
    // progress: the start screen's progress bar (may be null).
    frmEXPINF(WorkingContext& context, QProgressBar* progress, QWidget* parent = nullptr);
    ~frmEXPINF() override;

    // Fills the list of the project's records and that of the information
    // system's records of this project.
    void LISTENLADEN(QListWidget* left, QListWidget* right);
    // Exports the record selected on the left.
    void DATENSATZUEBERNEHMEN(QListWidget* left, QListWidget* right);

    QListWidget* lstPROJ() const { return m_lstPROJ; }
    QListWidget* lstINF() const { return m_lstINF; }
    QPushButton* cmdUEBERNEHMEN() const { return m_cmdUEBERNEHMEN; }
    QPushButton* cmdSCHLIESSEN() const { return m_cmdSCHLIESSEN; }
    QGroupBox* fraPROJ() const { return m_fraPROJ; }
    QGroupBox* fraINF() const { return m_fraINF; }
    QLabel* label(const QString& name) const;

public slots:
    void cmdUEBERNEHMEN_Click();
    void cmdSCHLIESSEN_Click();
    void lstINF_Click();

protected:
    void done(int result) override;

private:
    struct Target {
        std::int32_t id = 0;
        bool isNew = false;
    };
    void createControls();
    void Form_Load();
    bool openInformationSystem();
    void setProgress(int value);
    void showProgress(bool shown);
    bool chooseTarget(QListWidget* right, Target& target);
    std::int32_t largestId();
    bool writeRecord(std::int32_t projectId);
    bool writeHeader(std::int32_t id);
    bool writeValues(std::int32_t projectId, std::int32_t id);

    WorkingContext& m_context;
    QProgressBar* m_progress;
    QString m_projekt;
    QString m_bearbeiter;
    QString m_datum;
    int m_selectedINF = -1;   // the right list's entry selected by the last click

    std::unique_ptr<clsDATEN> m_records;       // working copy E1
    std::unique_ptr<clsDATEN> m_results;       // working copy A2
    std::unique_ptr<clsDATEN> m_infoHeaders;   // KENINF E0
    std::unique_ptr<clsDATEN> m_infoRecords;   // KENINF E1
    std::unique_ptr<clsDATEN> m_infoValues;    // KENINF E3
    bool m_infoOpen = false;

    QGroupBox* m_fraPROJ;
    QGroupBox* m_fraINF;
    QLabel* m_labels[5];
    QListWidget* m_lstPROJ;
    QListWidget* m_lstINF;
    QPushButton* m_cmdUEBERNEHMEN;
    QPushButton* m_cmdSCHLIESSEN;
};
