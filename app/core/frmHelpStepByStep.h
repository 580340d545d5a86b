#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmHelpStepByStep;
}

// "Hilfe: Schritt für Schritt": nine steps that set the system up, each with a button that opens the
// window of its step, and the switch that opens this guide at every start.
class frmHelpStepByStep : public QWidget {
    Q_OBJECT
public:
    explicit frmHelpStepByStep(QWidget* parent = nullptr);
    ~frmHelpStepByStep() override;

    // Enables the step buttons whose window is part of the program and allowed by the user's rights.
    void ApplyRights();

private:
    void opt_StepByStep_Click(bool checked);

    std::unique_ptr<Ui::frmHelpStepByStep> ui;
};
