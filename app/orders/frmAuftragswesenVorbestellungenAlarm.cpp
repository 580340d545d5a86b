#include "app/orders/frmAuftragswesenVorbestellungenAlarm.h"

#include "app/orders/VorbestellungPruefung.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "platform/forms/FormRegistry.h"

#include "ui_frmAuftragswesenVorbestellungenAlarm.h"

frmAuftragswesenVorbestellungenAlarm::frmAuftragswesenVorbestellungenAlarm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::frmAuftragswesenVorbestellungenAlarm>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    connect(ui->txt_AuftragsNr, &QPushButton::clicked, this,
            &frmAuftragswesenVorbestellungenAlarm::txt_AuftragsNr_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

frmAuftragswesenVorbestellungenAlarm::~frmAuftragswesenVorbestellungenAlarm() = default;

void frmAuftragswesenVorbestellungenAlarm::ShowAlarm(const QString& nummer)
{
    ui->txt_AuftragsNr->setText(nummer);
    if (!isVisible()) {
        adjustSize();
        forms::CenterOnScreen(this);
    }
    show();
    raise();
}

QString frmAuftragswesenVorbestellungenAlarm::AuftragsNr() const
{
    return ui->txt_AuftragsNr->text();
}

void frmAuftragswesenVorbestellungenAlarm::txt_AuftragsNr_Click()
{
    if (const std::optional<qint32> nummer = orders::TrxNrFromText(ui->txt_AuftragsNr->text())) {
        orders::GetVorbestellungInfo(*nummer);
    }
    close();
}
