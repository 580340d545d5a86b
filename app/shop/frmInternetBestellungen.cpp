#include "app/shop/frmInternetBestellungen.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/shop/WebBestellungUebernahme.h"
#include "app/shop/frmInternetEMailConfo.h"
#include "app/shop/modInternetBestellungen.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"

#include "ui_frmInternetBestellungen.h"

#include <QComboBox>

namespace {

const QString kSelect = QStringLiteral(
    "SELECT lng_ID, txt_Versandzeit, txt_Versandart, dbl_Total, txt_Telefon, txt_Firma, txt_Name, "
    "txt_Vorname, "
    "txt_Strasse, txt_Etage, txt_PLZOrt, txt_EMail, txt_Anmerkungen FROM tbl_WebShop_Bestellungen_Master");

void ReportFailure(const QString& text, const db::Error& error)
{
    forms::Message(QStringLiteral("Internet Bestellungen"), text + QStringLiteral("\n\n") + error.text(),
                   forms::Icon::Critical);
}

// A GLOB pattern that matches text in any letter case: each letter becomes the set of its two cases.
QString CaseFreeGlob(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (lower != upper) {
            pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        } else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')) {
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        } else {
            pattern += c;
        }
    }
    return pattern;
}

} // namespace

frmInternetBestellungen::frmInternetBestellungen(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmInternetBestellungen>())
{
    ui->setupUi(this);
    resize(forms::TwipsToPixels(15000, 6840));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    ui->BestellungGrid->SetDataControl(m_dataControl);
    connect(ui->BestellungGrid, &forms::ListGrid::rowDoubleClicked, this,
            &frmInternetBestellungen::BestellungGrid_DblClick);
    // The details, the remark and the e-mail address always belong to the highlighted row, also when the
    // rows are read anew (opening, a refresh, a delete): a confirmation must never go to the guest of
    // another order.
    connect(m_dataControl, &forms::DataControl::positionChanged, this, &frmInternetBestellungen::ShowDetails);
    // New orders show as soon as they are stored, whether a poll or the panel's click stored them.
    connect(&shop::WebBestellungenGeaendert(), &shop::WebBestellungenSignal::changed, this,
            &frmInternetBestellungen::WebBestellungenGeaendert);

    connect(ui->cmdLoad, &QPushButton::clicked, this, &frmInternetBestellungen::cmdLoad_Click);
    connect(ui->cmdShowAll, &QPushButton::clicked, this, &frmInternetBestellungen::cmdShowAll_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmInternetBestellungen::cmdDelete_Click);
    connect(ui->cmdEMailConfo, &QPushButton::clicked, this, [] {
        frmInternetEMailConfo confo;
        forms::ShowModal(&confo);
    });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Ten days back to 22 days ahead, today chosen.
    const QDate today = util::Now().date();
    for (int i = 0; i < 33; ++i) {
        ui->combo_AuftragsDatum->addItem(core::FormatDatum(QDateTime(today.addDays(i - 10), QTime(0, 0))));
    }
    ui->combo_AuftragsDatum->setCurrentIndex(10);
    cmdShowAll_Click();
}

frmInternetBestellungen::~frmInternetBestellungen() = default;

void frmInternetBestellungen::FormatGrid()
{
    forms::ListGrid* grid = ui->BestellungGrid;
    grid->SetColumn(0, QStringLiteral("Trx-Nr."), 700, Qt::AlignHCenter);
    // The delivery time ("Samstag, 12. Dezember 2026 19:30") and a telephone number with blanks need more
    // than the 2700 and 1300 twips the list was drawn with, in the program's font.
    grid->SetColumn(1, QStringLiteral("Lieferdatum"), 3400, Qt::AlignHCenter);
    grid->SetColumn(2, QStringLiteral("Versandart"), 1200, Qt::AlignHCenter);
    grid->SetColumn(3, QStringLiteral("Total"), 1200, Qt::AlignRight,
                    QStringLiteral("0.00 ") + core::SystemEinstellungen.txt_Currency);
    grid->SetColumn(4, QStringLiteral("Telefon-Nr."), 1500, Qt::AlignHCenter);
    grid->HideColumn(5);
    grid->SetColumn(6, QStringLiteral("Name"), 1300, Qt::AlignLeft);
    grid->SetColumn(7, QStringLiteral("Vorname"), 1300, Qt::AlignLeft);
    grid->HideColumn(8);
    grid->HideColumn(9);
    grid->SetColumn(10, QStringLiteral("Ort"), 2000, Qt::AlignLeft);
    grid->HideColumn(11);
    grid->HideColumn(12);
}

void frmInternetBestellungen::Refresh()
{
    try {
        m_dataControl->Refresh();
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Die Internet Bestellungen konnten nicht gelesen werden."), error);
    }
    FormatGrid();
}

void frmInternetBestellungen::WebBestellungenGeaendert()
{
    // The operator keeps the order he has chosen while it is still listed.
    const int row = ui->BestellungGrid->CurrentRow();
    const int id = row >= 0 ? ui->BestellungGrid->IdAt(row) : -1;
    Refresh();
    const int again = ui->BestellungGrid->RowOf(id);
    if (row >= 0 && again >= 0) {
        m_dataControl->Move(again);
    }
}

void frmInternetBestellungen::cmdShowAll_Click()
{
    m_dataControl->SetRecordSource(kSelect);
    Refresh();
}

void frmInternetBestellungen::cmdLoad_Click()
{
    const QDate day = util::ParseGermanDate(ui->combo_AuftragsDatum->currentText());
    if (!day.isValid()) {
        return;
    }
    // The shop writes the delivery day as "5. Mai 2026" inside its text; the day must not be the end of
    // a longer number ("15. Mai 2026"). The month name matches in any letter case ("5. mai 2026").
    const QString text = CaseFreeGlob(util::FormatGermanDate(day, u"d. MMMM yyyy"));
    m_dataControl->SetRecordSource(
        kSelect + QStringLiteral(" WHERE txt_Versandzeit GLOB ? OR txt_Versandzeit GLOB ?"),
        {text + QLatin1Char('*'), QStringLiteral("*[^0-9]") + text + QLatin1Char('*')});
    Refresh();
}

void frmInternetBestellungen::cmdDelete_Click()
{
    const int row = ui->BestellungGrid->CurrentRow();
    if (row < 0) {
        return;
    }
    if (!forms::AskYesNo(QStringLiteral("Internet Bestellung Löschen"),
                         QStringLiteral("Möchten Sie diese Internet Bestellung wirklich löschen?"),
                         forms::Icon::None)) {
        return;
    }
    const qint64 id = m_dataControl->Value(row, 0).toLongLong();
    bool completed = false;
    shop::PostServerURL(shop::ShopPageAddress(QStringLiteral("WebShopBestellungen_Delete.asp?ID=%1").arg(id)),
                        &completed);
    if (!completed) {
        // The shop still lists the order: removing it here would only last until the next import.
        forms::Message(
            QStringLiteral("Internet Bestellung Löschen"),
            QStringLiteral("Der Shop hat nicht geantwortet. Die Internet Bestellung wurde nicht gelöscht."),
            forms::Icon::Critical);
        return;
    }
    try {
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_WebShop_Bestellungen_Master WHERE lng_ID = ?"), {id});
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Die Internet Bestellung konnte nicht gelöscht werden."), error);
    }
    // A poll reply the shop built before the delete must not bring the order back.
    shop::WebShopBestellungGeloescht(id);
    shop::WebBestellungenGeaendert().Melde(); // the list follows, as it follows every store
}

bool frmInternetBestellungen::CheckIfEtageExistsInCombo(const QString& /*etage*/)
{
    const int row = ui->BestellungGrid->CurrentRow();
    const frmVerwaltungKunden* kunden = forms::Existing<frmVerwaltungKunden>();
    if (row < 0 || !kunden) {
        return false;
    }
    const QString etage = Column(row, 9);
    const auto* combo = kunden->findChild<QComboBox*>(QStringLiteral("combo_Etage"));
    return etage.isEmpty() ||
           (combo && combo->findText(etage, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0);
}

void frmInternetBestellungen::BestellungGrid_DblClick()
{
    const int row = ui->BestellungGrid->CurrentRow();
    if (row < 0) {
        return;
    }
    shop::WebBestellung bestellung;
    bestellung.id = Column(row, 0);
    bestellung.telefon = Column(row, 4);
    bestellung.firma = Column(row, 5);
    bestellung.name = Column(row, 6);
    bestellung.vorname = Column(row, 7);
    bestellung.strasse = Column(row, 8);
    bestellung.etage = Column(row, 9);
    bestellung.plzOrt = Column(row, 10);
    bestellung.email = Column(row, 11);
    bestellung.total = m_dataControl->Value(row, 3).toDouble();
    shop::UebernehmeWebBestellung(bestellung,
                                  [this, bestellung] { return CheckIfEtageExistsInCombo(bestellung.etage); });
}

void frmInternetBestellungen::ShowDetails(int row)
{
    // Without a highlighted row every detail is empty (a row of -1 reads as empty texts).
    ui->txt_Anmerkungen->setPlainText(Column(row, 12));
    strKundenEMail = Column(row, 11);
    ui->lbl_Name->setText(Column(row, 6));
    ui->lbl_Vorname->setText(Column(row, 7));
    ui->lbl_Strasse->setText(Column(row, 8));
    ui->lbl_Ort->setText(Column(row, 10));
    ui->lbl_Telefon->setText(Column(row, 4));
    ui->lbl_EMail->setText(Column(row, 11));
}

QString frmInternetBestellungen::Column(int row, int column) const
{
    return m_dataControl->Value(row, column).toString();
}
