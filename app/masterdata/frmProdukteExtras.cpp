/*
 * Edits product extras the way the product window edits products: a list re-read from kSelect and
 * narrowed to the chosen status and price group, and a MaskFollow keeping its current row and the
 * mask on ProduktExtraID. Save and delete check the input here and write through the masterdata
 * store, which reports its own failures. Unlike products, extras have no category, pictures or
 * extras list, and a save also refuses to deactivate an extra still linked to products.
 */
#include "app/masterdata/frmProdukteExtras.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/ListenDruck.h"
#include "app/masterdata/PreisMaske.h"
#include "app/masterdata/ReihenfolgeCombo.h"
#include "app/masterdata/modProdukteExtras.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"

#include "ui_frmProdukteExtras.h"

#include <QStyle>

namespace {

// FormatGrid and DruckerCommand_Click address these columns by position, 0 lng_ID to 9
// flag_Status, so their order must stay.
const QString kSelect = QStringLiteral(
    "SELECT lng_ID, txt_Extra, \"txt_Stückelung\", lng_Einheit, lng_Gruppe, dbl_Preis, lng_MWSt, "
    "lng_Reihenfolge, flag_Internet, flag_Status FROM view_Verwaltung_ProdukteExtras ORDER BY "
    "lng_Reihenfolge");

// The two texts of the list's yes/no columns, also written into the print.
const QString kInternet = QStringLiteral("\"Nein\";\"Ja\"");
const QString kStatus = QStringLiteral("\"Aktiv\";\"Inaktiv\"");

} // namespace

frmProdukteExtras::frmProdukteExtras(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmProdukteExtras>())
{
    ui->setupUi(this);
    // Closing deletes the window together with its DataControl and EnterChain.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(10365, 13035));
    ui->DruckerCommand->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    // The grid shows the rows this DataControl holds; FormatGrid refills it.
    ui->ProduktExtrasGrid->SetDataControl(m_dataControl);

    m_preise = std::make_unique<masterdata::PreisMaske>(this);
    masterdata::FillArtikelListen(this, 250);
    // A name longer than its field's limit is refused by the save, never cut by the field.
    m_laengen.Add(ui->txt_Extra, QStringLiteral("Bezeichnung"));

    forms::SelectAllOnFocus({ui->txt_Extra});
    auto* enter = new forms::EnterChain(this);
    enter->Link(
        {ui->txt_Extra, ui->combo_Stückelung, ui->combo_Einheit, ui->combo_Reihenfolge, ui->txt_Preis1});
    enter->Link(m_preise->PreisFelder(), forms::EnterChain::Wrap);
    enter->Link(m_preise->MWStFelder(), forms::EnterChain::Wrap);

    // clicked fires only on the user's click, so setChecked from code never rebuilds the list.
    connect(ui->check_Sort_Status, &QCheckBox::clicked, this, &frmProdukteExtras::FormatGrid);
    connect(ui->combo_Sort_Gruppe, &QComboBox::currentIndexChanged, this, &frmProdukteExtras::FormatGrid);
    // A double-click reloads the mask from the store even when the row is already current.
    connect(ui->ProduktExtrasGrid, &forms::ListGrid::rowDoubleClicked, this,
            &frmProdukteExtras::ProduktExtrasGrid_DblClick);
    // The mask follows the current row however it moves, so it always shows the extra a delete hits.
    m_follow = new forms::MaskFollow(
        ui->ProduktExtrasGrid, [this] { return ProduktExtraID; }, [this] { ClearMask(); },
        [this](int id) { LoadProduktExtra(id); });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmProdukteExtras::cmdSave_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmProdukteExtras::cmdDelete_Click);
    connect(ui->cmdClean, &QPushButton::clicked, this, &frmProdukteExtras::CleanMask);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->DruckerCommand, &QPushButton::clicked, this, &frmProdukteExtras::DruckerCommand_Click);
    // An inactive extra is not sold in the web shop; the box may be ticked again by hand.
    connect(ui->check_Status, &QCheckBox::toggled, this, [this](bool inaktiv) {
        // Fires for setChecked from code too, which LoadProduktExtra relies on.
        if (inaktiv) {
            ui->check_Internet->setChecked(false);
        }
    });
    forms::CloseOnEscape(this, ui->cmdClose);

    FormatGrid();
}

frmProdukteExtras::~frmProdukteExtras() = default;

void frmProdukteExtras::FormatGrid()
{
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(kSelect);
    // Refresh re-reads all rows; SetFilter then narrows them to status and price group.
    m_dataControl->Refresh();
    // There is no early return here: with no price group selected the box's text is empty, toInt
    // gives 0, and the list shows group 0 only.
    m_dataControl->SetFilter({
        forms::FilterCondition::IsYes(QStringLiteral("flag_Status"), ui->check_Sort_Status->isChecked()),
        forms::FilterCondition::Equals(QStringLiteral("lng_Gruppe"),
                                       ui->combo_Sort_Gruppe->currentText().toInt()),
    });
    forms::ListGrid* grid = ui->ProduktExtrasGrid;
    // Column 0, the lng_ID, stays hidden; prices show with two decimals, Internet and Status with
    // the texts of kInternet and kStatus.
    grid->HideColumn(0);
    grid->SetColumn(1, QStringLiteral("Extras"), 2500, Qt::AlignLeft);
    grid->SetColumn(2, QStringLiteral("Stückelung"), 1000, Qt::AlignCenter);
    grid->SetColumn(3, QStringLiteral("Einheit"), 700, Qt::AlignCenter);
    grid->SetColumn(4, QStringLiteral("Gruppe"), 700, Qt::AlignCenter);
    grid->SetColumn(5, QStringLiteral("Preis"), 1000, Qt::AlignRight, QStringLiteral("0.00"));
    grid->SetColumn(6, QStringLiteral("MWSt-Code"), 1000, Qt::AlignCenter);
    grid->SetColumn(7, QStringLiteral("Reihenfolge"), 1000, Qt::AlignCenter);
    grid->SetColumn(8, QStringLiteral("Internet"), 800, Qt::AlignCenter, kInternet);
    grid->SetColumn(9, QStringLiteral("Status"), 800, Qt::AlignCenter, kStatus);
    // Puts the current row back on the extra the mask holds, if the filter still shows it.
    m_follow->Follow();
}

void frmProdukteExtras::CleanMask()
{
    ClearMask();
    ui->txt_Extra->setFocus();
    // ProduktExtraID is -1 now, so no row becomes current.
    m_follow->Follow();
}

// Defaults for a new extra: web-shop ticked, active, first denomination and unit, no prices; the
// position box keeps its value.
void frmProdukteExtras::ClearMask()
{
    ProduktExtraID = -1;
    ui->txt_Extra->clear();
    ui->combo_Stückelung->setCurrentIndex(0);
    ui->combo_Einheit->setCurrentIndex(0);
    ui->check_Internet->setChecked(true);
    ui->check_Status->setChecked(false);
    m_preise->Clear();
    ui->cmdDelete->setEnabled(false);
}

void frmProdukteExtras::LoadProduktExtra(qint32 id)
{
    // Outer optional empty: the read failed; inner empty: no extra has this id; the mask then
    // stays as it is.
    const std::optional<std::optional<masterdata::ProduktExtra>> read =
        forms::TryRead(QStringLiteral("Extra"), [id] { return masterdata::LoadProduktExtra(id); });
    if (!read || !*read) {
        return;
    }
    const std::optional<masterdata::ProduktExtra>& extra = *read;
    ui->txt_Extra->setText(extra->txt_Extra);
    // setEditText shows stored values even when the box has no such entry.
    ui->combo_Stückelung->setEditText(extra->txt_Stueckelung);
    ui->combo_Einheit->setEditText(QString::number(extra->lng_Einheit));
    ui->combo_Reihenfolge->setEditText(QString::number(extra->lng_Reihenfolge));
    // The web-shop box first: an inactive extra then shows it cleared.
    ui->check_Internet->setChecked(extra->flag_Internet);
    ui->check_Status->setChecked(extra->flag_Status);
    // Set before Follow(), which looks for this id's row.
    ProduktExtraID = id;
    ui->cmdDelete->setEnabled(true);
    m_preise->Show(extra->Preise);
    m_follow->Follow();
}

void frmProdukteExtras::ProduktExtrasGrid_DblClick(int /*row*/, int id)
{
    // ClearMask first, because an unknown id leaves the fields as they were.
    ClearMask();
    ui->txt_Extra->setFocus();
    LoadProduktExtra(id);
}

// Checks run in this order; the first failing one shows its message and ends the save with nothing
// written.
void frmProdukteExtras::cmdSave_Click()
{
    const QString fehlerhaft = QStringLiteral("Fehlerhafte Eingabe");
    const QString ungueltig = QStringLiteral("Ungültige Eingabe");
    if (ui->txt_Extra->text().trimmed().isEmpty()) {
        forms::Message(fehlerhaft, QStringLiteral("Bitte geben Sie eine Bezeichnung ein."),
                       forms::Icon::None);
        return;
    }
    if (!m_laengen.Pruefen()) {
        return;
    }
    // Prices are read from the price mask; no value means an invalid price.
    const std::optional<masterdata::PreiseJeGruppe> preise = m_preise->Read();
    if (!preise) {
        m_preise->RefuseUngueltigenPreis();
        return;
    }
    // The unit is read like a position: the box's whole number, refused when empty.
    const std::optional<int> einheit = masterdata::ReihenfolgeOf(ui->combo_Einheit);
    if (!einheit) {
        forms::Message(fehlerhaft, QStringLiteral("Bitte geben Sie eine Einheit ein."), forms::Icon::None);
        return;
    }
    const std::optional<int> reihenfolge = masterdata::ReihenfolgeOf(ui->combo_Reihenfolge);
    if (!reihenfolge) {
        masterdata::RefuseReihenfolge();
        return;
    }
    QString name = ui->txt_Extra->text();
    // Quotes go before the duplicate check and back into the field, e.g. Chef's becomes Chefs in
    // the check, the record and the mask.
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\''));
    ui->txt_Extra->setText(name);
    try {
        // 0 or more means the name was found and refuses the save.
        if (masterdata::ProduktExtraExists(name, ProduktExtraID) >= 0) {
            forms::Message(ungueltig, QStringLiteral("Diese Bezeichnung existiert bereits."));
            return;
        }
        // Asked with the status box's state; true refuses the save with the deactivation message.
        if (masterdata::ProduktExtraHasProdukte(ProduktExtraID, ui->check_Status->isChecked())) {
            forms::Message(
                QStringLiteral("Statusmeldung"),
                QStringLiteral("Dieses Extra kann noch nicht deaktiviert werden, da noch Beziehungen "
                               "mit Produkten bestehen. Bitte löschen Sie diese Beziehungen bevor Sie "
                               "das Extra deaktivieren können."));
            return;
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Speichern Extra"), error.text(), forms::Icon::Critical);
        return;
    }
    // The record carries no id; ProduktExtraID is passed beside it.
    masterdata::ProduktExtra extra;
    extra.txt_Extra = name;
    extra.txt_Stueckelung = ui->combo_Stückelung->currentText();
    extra.lng_Einheit = *einheit;
    extra.lng_Reihenfolge = *reihenfolge;
    extra.flag_Internet = ui->check_Internet->isChecked();
    extra.flag_Status = ui->check_Status->isChecked();
    extra.Preise = *preise;
    if (!masterdata::SaveProduktExtra(extra, ProduktExtraID)) {
        return; // the store has told the user
    }
    // Pauses WaitAfterWriteMs, re-reads the list, then empties the mask so no row is current.
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}

void frmProdukteExtras::cmdDelete_Click()
{
    const QString title = QStringLiteral("Löschen Extra");
    // Booked extras and extras linked to products are refused, each with its own message, before
    // anything is asked.
    const std::optional<masterdata::Verwendung> verwendung =
        forms::TryRead(title, [this] { return masterdata::ProduktExtraVerwendung(ProduktExtraID); });
    if (!verwendung) {
        return;
    }
    if (*verwendung == masterdata::Verwendung::Gebucht) {
        forms::Message(
            title, QStringLiteral("Dieses Extra kann nicht gelöscht werden, da bereits Buchungen bestehen."));
        return;
    }
    if (*verwendung == masterdata::Verwendung::Verknuepft) {
        forms::Message(title,
                       QStringLiteral("Dieses Extra kann nicht gelöscht werden, da noch Beziehungen mit "
                                      "Produkten bestehen. Bitte löschen Sie diese Beziehungen bevor Sie "
                                      "das Extra löschen."));
        return;
    }
    // The question names the extra as stored, whatever the mask has been edited to.
    const std::optional<std::optional<masterdata::ProduktExtra>> stored =
        forms::TryRead(title, [this] { return masterdata::LoadProduktExtra(ProduktExtraID); });
    // An extra that has vanished meanwhile, or a failed read, ends the delete without asking.
    if (!stored || !*stored) {
        return;
    }
    if (!forms::AskYesNo(
            title, QStringLiteral("Möchten Sie das Extra \"%1\" wirklich löschen?").arg((*stored)->txt_Extra),
            forms::Icon::None)) {
        return;
    }
    if (!masterdata::DeleteProduktExtra(ProduktExtraID)) {
        return; // the store has told the user
    }
    // Afterwards as after a save: pause, re-read the list, empty the mask.
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}

void frmProdukteExtras::DruckerCommand_Click()
{
    // Each printed row repeats the system currency.
    const QString ccy = core::SystemEinstellungen.txt_Currency;
    QList<QVariantList> rows;
    for (int row = 0; row < m_dataControl->RecordCount(); ++row) {
        auto value = [&](int column) { return m_dataControl->Value(row, column); };
        // Field order matches the names below: PreisGruppe is column 4, lng_Gruppe, and Status and
        // Internet are the grid's shown texts of columns 9 and 8.
        rows << QVariantList{value(1),
                             value(2),
                             value(3),
                             ccy,
                             value(5),
                             value(6),
                             ui->ProduktExtrasGrid->CellText(row, 9),
                             value(4),
                             ui->ProduktExtrasGrid->CellText(row, 8)};
    }
    // The list keeps its current row, so it still agrees with the mask.
    masterdata::PrintListe(QStringLiteral("ArtikelZusatzStamm"),
                           {QStringLiteral("Bezeichnung"), QStringLiteral("Stückelung"),
                            QStringLiteral("Einheit"), QStringLiteral("Ccy"), QStringLiteral("Preis"),
                            QStringLiteral("MWStCode"), QStringLiteral("Status"),
                            QStringLiteral("PreisGruppe"), QStringLiteral("Internet")},
                           rows, QStringLiteral("rep_ProdukteExtras.rpt"));
}
