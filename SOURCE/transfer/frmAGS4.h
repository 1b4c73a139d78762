#pragma once
// frmAGS4: "AGS4-Export" — the results of records as one AGS4 file.
//
// The grid lists the project's records, the active ones ticked, each with
// its sample fields: those stored with the record, or else those its code
// proposes (shown in italics until saved); every field can be edited. Above
// it the transmission fields (project ID and name, producer, recipient,
// status, issue number) and the options, remembered per project; below the
// file.
//
// "Speichern" checks the ticked records' fields, stores them with their
// records, calculates the records whose results are not valid (as
// "Neuberechnen", with its messages), and writes the file whole — or, when
// the file would break a rule of the format, writes nothing and names the
// rule and the line.
#include <QDialog>

#include <cstdint>
#include <optional>

class ProgressReporter;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class WorkingContext;
struct SampleFields;

class frmAGS4 : public QDialog {
    Q_OBJECT
public:
    // progress: where a calculation shows its progress (may be null).
    frmAGS4(WorkingContext& context, ProgressReporter* progress, QWidget* parent = nullptr);
    ~frmAGS4() override;

    // Whether the working copy was changed (sample fields stored, records calculated).
    bool changed() const { return m_changed; }

    // The grid's columns.
    enum Column { Export, Code, Location, Top, Reference, Type, SampleId, Depth, Measured, Columns };

    QTableWidget* msgPROBEN() const { return m_msgPROBEN; }
    QLineEdit* field(const QString& name) const;
    QCheckBox* chkDICT() const { return m_chkDICT; }
    QCheckBox* chkCONT() const { return m_chkCONT; }
    QLineEdit* txtDATEI() const { return m_txtDATEI; }
    QPushButton* cmdDATEI() const { return m_cmdDATEI; }
    QPushButton* cmdSPEICHERN() const { return m_cmdSPEICHERN; }
    QPushButton* cmdABBRECHEN() const { return m_cmdABBRECHEN; }

public slots:
    void cmdDATEI_Click();
    void cmdSPEICHERN_Click();

private:
    void createControls();
    void loadRecords();
    void addRow(std::int32_t id, const QString& code, bool active);
    void showFields(int row, const SampleFields& fields, bool proposed);
    // The row's fields; none, with a message, when they do not name a sample.
    std::optional<SampleFields> rowFields(int row);
    QString depthText(float depth) const;
    void dataError(const QString& german, const QString& english);
    bool save();

    WorkingContext& m_context;
    ProgressReporter* m_progress;
    bool m_changed = false;

    QTableWidget* m_msgPROBEN;
    QLineEdit* m_fields[6];
    QCheckBox* m_chkDICT;
    QCheckBox* m_chkCONT;
    QLineEdit* m_txtDATEI;
    QPushButton* m_cmdDATEI;
    QPushButton* m_cmdSPEICHERN;
    QPushButton* m_cmdABBRECHEN;
};
