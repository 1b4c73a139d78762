#pragma once
// ProgressReporter: where a long evaluation reports how far it is (0 to 100).
// The start screen's progress bar implements it.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    virtual void setProgress(int value) = 0;
};
