/*
 * Guides the set-up through a window of step buttons, each of which opens a working window listed
 * in the kSteps table. The constructor connects every button to ShowWorkingWindow with its form
 * name and show mode. ApplyRights then enables only the buttons that the user's rights allow and
 * whose window is registered. A check box stores in the user settings whether the guide opens at
 * every start.
 */
#include "app/core/frmHelpStepByStep.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/WorkingWindows.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/settings/UserStore.h"

#include "ui_frmHelpStepByStep.h"

namespace {

struct Step {
    const char* button;
    const char* form;
    core::WindowShow how;
};

// The step buttons and the windows they open, not modally.
constexpr Step kSteps[] = {
    {"cmdKategorien", "frmProdukteKategorien", core::WindowShow::ModelessToFront},
    {"cmdExtras", "frmProdukteExtras", core::WindowShow::ModelessToFront},
    {"cmdProdukte", "frmProdukte", core::WindowShow::ModelessToFront},
    {"cmdKunden", "frmVerwaltungKunden", core::WindowShow::ModelessToFront},
    {"cmdKuriere", "frmVerwaltungKuriere", core::WindowShow::ModelessToFront},
    {"cmdBenutzerVerwaltung", "frmEinstellungenBenutzer", core::WindowShow::ModelessToFront},
    {"cmdSystemEinstellungen", "frmEinstellungenSystem", core::WindowShow::ModelessToFront},
    {"cmdAuftragserfassung", "frmAuftragswesenAuftragserfassung", core::WindowShow::ModelessToFront},
};

// The application, section and key under which the guide's switch is stored and read.
const QString kApplication = QStringLiteral("TellaroHelp");
const QString kSection = QStringLiteral("StepByStep");
const QString kKey = QStringLiteral("ID");

} // namespace

frmHelpStepByStep::frmHelpStepByStep(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmHelpStepByStep>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(8400, 6000));
    // Only a stored "0" leaves the switch unchecked; any other stored value checks it.
    ui->opt_StepByStep->setChecked(settings::GetSetting(kApplication, kSection, kKey) != QLatin1String("0"));

    for (const Step& step : kSteps) {
        // The button is found by the object name given in the table, which drives both this wiring
        // and ApplyRights.
        auto* button = findChild<QPushButton*>(QLatin1String(step.button));
        const QString form = QString::fromLatin1(step.form);
        const core::WindowShow how = step.how;
        // form and how are captured by value, so each lambda keeps its own step.
        connect(button, &QPushButton::clicked, this, [form, how] { core::ShowWorkingWindow(form, how); });
    }
    connect(ui->opt_StepByStep, &QCheckBox::clicked, this, &frmHelpStepByStep::opt_StepByStep_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);
    // Runs last, once every button exists and is connected; it is public, so it can run again.
    ApplyRights();
}

frmHelpStepByStep::~frmHelpStepByStep() = default;

void frmHelpStepByStep::ApplyRights()
{
    using core::BenutzerRechte;
    const bool full = core::HasRecht(BenutzerRechte.Administrator);
    for (const Step& step : kSteps) {
        const QString button = QString::fromLatin1(step.button);
        // The same rights as the main window's menu entries of these windows.
        bool allowed = true;
        // User administration needs the administrator right; system settings need administrator or
        // a nonzero Einstellungen right; every other step needs no right.
        if (button == QLatin1String("cmdBenutzerVerwaltung")) {
            allowed = full;
        } else if (button == QLatin1String("cmdSystemEinstellungen")) {
            allowed = full || BenutzerRechte.Einstellungen != 0;
        }
        findChild<QPushButton*>(button)->setEnabled(
            allowed && core::IsWorkingWindowRegistered(QString::fromLatin1(step.form)));
    }
}

void frmHelpStepByStep::opt_StepByStep_Click(bool checked)
{
    // Stored as "1" or "0", the same form the constructor reads.
    settings::SaveSetting(kApplication, kSection, kKey, checked ? QStringLiteral("1") : QStringLiteral("0"));
}
