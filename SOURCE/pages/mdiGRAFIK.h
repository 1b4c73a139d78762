#pragma once
// mdiGRAFIK: the graphics of the input data — the specimens of the active
// records as points on a dry density – water content diagram against the
// lines of equal saturation (SaturationDiagram), with the page header and
// footer and the plausibility note line, which also counts the specimens
// the diagram leaves out. One record's page is the twin of mdiSEITE1, that
// of several records the twin of mdiMSEITE1 (their codes in the header, the
// multiple evaluation's comment). It prints on one A4 landscape sheet.
#include "RecordValues.h"
#include "SaturationDiagram.h"
#include "SaturationDiagramDrawer.h"
#include "mdiERGEBNIS.h"

#include <optional>
#include <vector>

class mdiGRAFIK : public mdiERGEBNIS {
public:
    explicit mdiGRAFIK(PageHost& host, QWidget* parent = nullptr);

    bool multiple() const override { return m_codes.size() > 1; }

    // The diagram as read, and its drawer of the last drawing.
    const SaturationDiagram& diagram() const { return *m_diagram; }
    const SaturationDiagramDrawer& drawer() const { return m_drawer; }

    // The diagram's points of the records' values: every specimen with a
    // volume; the others are counted as left out.
    static SaturationDiagram::Record diagramRecord(const RecordValues& values);
    // "3 Proben ohne Volumen nicht dargestellt" / "3 specimens without volume not shown".
    static QString leftOutText(int count, bool english);

protected:
    void readData() override;
    QStringList codes() const override { return m_codes; }
    QString comment() const override { return m_kom; }
    QString note() override;
    void drawPicture() override;
    int sheetCount() override { return 1; }
    void printSheet(int sheet) override;

private:
    QStringList m_codes;
    QString m_kom;
    std::vector<RecordValues> m_records;
    std::optional<SaturationDiagram> m_diagram;
    SaturationDiagramDrawer m_drawer;
};
