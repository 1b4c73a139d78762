#pragma once
// clsBERECHNEN: the calculation of one test record. BERECHNUNG reads the
// active record's grain and water density (E1) and its specimens (E2),
// computes for every specimen the water content, dry density, density, void
// ratio, degree of saturation and the density and water content at full
// saturation, and writes them into A2, one value per transfer.
//
// The formulas are SampleCalculation's; each value that fails is an error
// shown with "VB-Fehler:" and the title "Auswerten/Neuberechnen": OK goes on
// with that result at 0, Cancel ends the run with false. Progress 0, 30, 60
// and 100 is reported between the phases.
//
// The run is one DataCommand: when BERECHNUNG returns true, its results are
// in the file. Create a fresh object for each run.
class ProgressReporter;
class WorkingContext;

class clsBERECHNEN {
public:
    clsBERECHNEN(WorkingContext& context, ProgressReporter& progress);

    // True when the run reached its end with its results in the file; false
    // when the user cancelled or the results could not be written.
    bool BERECHNUNG();

private:
    WorkingContext& m_context;
    ProgressReporter& m_progress;
};
