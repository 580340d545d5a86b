/*
 * Maintains the delivery areas in tbl_PLZ_Verzeichnis. A grid reads the rows through a
 * DataControl, and a mask of input controls edits one area. LiefergebietID holds the id of the row
 * in the mask, or -1 for a new entry. MaskFollow keeps the mask on the grid's current row, and a
 * double click loads a row into the mask. Save checks the input, asks before replacing an existing
 * place with the same country, PLZ and Ort, and writes the row. Save and delete both requery the
 * grid and clear the mask afterwards.
 */
#include "app/shop/frmOnlineShopSettingsLiefergebiete.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/StoreFailure.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/shop/modOnlineShopSettingsFonts.h"
#include "app/shop/modOnlineShopSettingsLiefergebiete.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"

#include "ui_frmOnlineShopSettingsLiefergebiete.h"

#include <optional>

namespace {

const QString kTitle = QStringLiteral("Online Shop - Liefergebiete");

// Accepts only non-negative whole numbers, with surrounding spaces allowed. Example: " 15 " gives
// 15, while "2.5" or "-3" give nullopt.
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// Rounds the value and pads it to at least two digits. Examples: 5 gives "05", 7.6 gives "08" and
// 120 gives "120".
QString TwoDigits(double value)
{
    return QStringLiteral("%1").arg(qRound64(value), 2, 10, QLatin1Char('0'));
}

} // namespace

frmOnlineShopSettingsLiefergebiete::frmOnlineShopSettingsLiefergebiete(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmOnlineShopSettingsLiefergebiete>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(11500, 8000));

    // The grid reads its rows through this control, which the window owns as its parent.
    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    ui->LiefergebieteGrid->SetDataControl(m_dataControl);

    ui->combo_Land->addItems({QStringLiteral("CH"), QStringLiteral("DE"), QStringLiteral("AT")});
    // The minimum amounts offered are 00 to 30 in steps of one, then 35 to 100 in steps of five.
    // The delivery times are 00 to 120 minutes in steps of five, which makes 25 entries.
    for (int amount = 0; amount <= 30; ++amount)
        ui->combo_Mindestbestellmenge->addItem(TwoDigits(amount));
    for (int amount = 35; amount <= 100; amount += 5)
        ui->combo_Mindestbestellmenge->addItem(TwoDigits(amount));
    for (int minutes = 0; minutes <= 120; minutes += 5)
        ui->combo_Lieferzeit->addItem(TwoDigits(minutes));
    // Any number can be typed into these combos, but typed values are never added to their lists;
    // save checks them with WholeNumber instead.
    for (QComboBox* combo : {ui->combo_Mindestbestellmenge, ui->combo_Lieferzeit}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    masterdata::FillKurierCombo(ui->combo_Kurier);
    // The callback refills the courier list and leaves no courier selected.
    masterdata::KurierComboFolgen(ui->combo_Kurier, [this] {
        masterdata::FillKurierCombo(ui->combo_Kurier);
        ui->combo_Kurier->setCurrentIndex(-1);
    });
    ui->lbl_Ccy->setText(core::SystemEinstellungen.txt_Currency);

    connect(ui->LiefergebieteGrid, &forms::ListGrid::rowDoubleClicked, this,
            &frmOnlineShopSettingsLiefergebiete::LiefergebieteGrid_DblClick);
    // The mask follows the current row however it moves, so it always shows the place a delete hits.
    m_follow = new forms::MaskFollow(
        ui->LiefergebieteGrid, [this] { return LiefergebietID; }, [this] { ClearMask(); },
        [this](int id) {
            LoadLiefergebiet(id);
            // LoadLiefergebiet sets LiefergebietID only when it finds the row, so Delete is
            // enabled only for a loaded row.
            if (LiefergebietID >= 0)
                ui->cmd_Delete->setEnabled(true);
        });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmOnlineShopSettingsLiefergebiete::cmdSave_Click);
    connect(ui->cmd_Delete, &QPushButton::clicked, this,
            &frmOnlineShopSettingsLiefergebiete::cmd_Delete_Click);
    connect(ui->combo_Clean, &QPushButton::clicked, this, &frmOnlineShopSettingsLiefergebiete::CleanMask);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cmdInternet, &QPushButton::clicked, this, [] { core::ShowOnlineShopTransfer(); });
    // Each sort clause is handed to the DataControl; PLZ sorts without a direction, and the other
    // buttons sort descending.
    connect(ui->cmdSortPLZ, &QPushButton::clicked, this, [this] { Sort(QStringLiteral("lng_PLZ")); });
    connect(ui->cmdSortOrt, &QPushButton::clicked, this, [this] { Sort(QStringLiteral("txt_Ort ASC")); });
    connect(ui->cmdSortMindestbestellmenge, &QPushButton::clicked, this,
            [this] { Sort(QStringLiteral("dbl_Mindestbestellmenge DESC")); });
    connect(ui->cmdSortLieferzeiten, &QPushButton::clicked, this,
            [this] { Sort(QStringLiteral("lng_Lieferzeiten DESC")); });
    connect(ui->cmdSortIsLiefergebiet, &QPushButton::clicked, this,
            [this] { Sort(QStringLiteral("bool_Liefergebiet DESC")); });
    forms::CloseOnEscape(this, ui->cmdClose);

    forms::SelectAllOnFocus({ui->txt_PLZ, ui->txt_Ort});
    auto* enter = new forms::EnterChain(this);
    // The controls are linked in the order the mask is filled in.
    enter->Link({ui->combo_Land, ui->txt_PLZ, ui->txt_Ort, ui->combo_Mindestbestellmenge,
                 ui->combo_Lieferzeit, ui->combo_Kurier, ui->check_Liefergebiet});

    // m_follow already exists at this point, so CleanMask can call Follow before the grid is
    // loaded.
    CleanMask();
    FormatGrid();
}

frmOnlineShopSettingsLiefergebiete::~frmOnlineShopSettingsLiefergebiete() = default;

void frmOnlineShopSettingsLiefergebiete::FormatGrid()
{
    try {
        // The grid is requeried from the main connection's database file, ordered by PLZ, and any
        // earlier sort is cleared. If this fails, the columns are not formatted and the mask is
        // not synced.
        m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
        m_dataControl->SetRecordSource(
            QStringLiteral("SELECT lng_ID, txt_Land, lng_PLZ, txt_Ort, dbl_Mindestbestellmenge, "
                           "lng_Lieferzeiten, txt_Kurier, "
                           "bool_Liefergebiet FROM tbl_PLZ_Verzeichnis ORDER BY lng_PLZ ASC"));
        m_dataControl->SetSort(QString());
        m_dataControl->Refresh();
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(
            kTitle, QStringLiteral("Die Liefergebiete konnten nicht geladen werden."), error.text());
        return;
    }
    forms::ListGrid* grid = ui->LiefergebieteGrid;
    // Column 0 holds lng_ID, which the grid keeps but does not show.
    grid->HideColumn(0);
    grid->SetColumn(1, QStringLiteral("Land"), 1000, Qt::AlignCenter);
    grid->SetColumn(2, QStringLiteral("PLZ"), 1000, Qt::AlignCenter);
    grid->SetColumn(3, QStringLiteral("Ort"), 2200, Qt::AlignLeft);
    grid->SetColumn(4, QStringLiteral("Mindestbestellmenge"), 1700, Qt::AlignRight,
                    QLatin1Char('"') + core::SystemEinstellungen.txt_Currency +
                        QStringLiteral("\" #,##0.00"));
    grid->SetColumn(5, QStringLiteral("Lieferzeiten"), 1300, Qt::AlignCenter, QStringLiteral("0 Minuten"));
    grid->SetColumn(6, QStringLiteral("Kurier"), 1000, Qt::AlignCenter);
    grid->SetColumn(7, QStringLiteral("Liefergebiet"), 1000, Qt::AlignCenter, QStringLiteral(";Ja"));
    // After each requery the mask is synced again with the current row.
    m_follow->Follow();
}

// FormatGrid clears the sort, so the new sort is applied only after the requery.
void frmOnlineShopSettingsLiefergebiete::Sort(const QString& sort)
{
    FormatGrid();
    m_dataControl->SetSort(sort);
    m_follow->Follow();
}

// ClearMask only resets the controls and the id. CleanMask also puts the focus on PLZ and syncs
// with the grid.
void frmOnlineShopSettingsLiefergebiete::CleanMask()
{
    ClearMask();
    ui->txt_PLZ->setFocus();
    m_follow->Follow();
}

void frmOnlineShopSettingsLiefergebiete::ClearMask()
{
    // -1 marks a new entry, which save inserts unless it finds a duplicate.
    LiefergebietID = -1;
    ui->combo_Land->setCurrentIndex(0);
    ui->txt_PLZ->clear();
    ui->txt_Ort->clear();
    ui->combo_Mindestbestellmenge->setCurrentIndex(0);
    ui->combo_Lieferzeit->setCurrentIndex(0);
    // Index -1 means no courier, which is stored as an empty string.
    ui->combo_Kurier->setCurrentIndex(-1);
    ui->check_Liefergebiet->setChecked(false);
    ui->cmd_Delete->setEnabled(false);
}

void frmOnlineShopSettingsLiefergebiete::LoadLiefergebiet(qint32 id)
{
    std::optional<shop::Liefergebiet> g;
    try {
        g = shop::LoadLiefergebiet(id);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(
            kTitle, QStringLiteral("Das Liefergebiet konnte nicht geladen werden."), error.text());
        return;
    }
    // A missing row leaves the mask and LiefergebietID as they were.
    if (!g)
        return;
    // An empty country gives no selection. findText also gives -1 for a country that is not in the
    // list.
    ui->combo_Land->setCurrentIndex(g->txt_Land.isEmpty() ? -1 : ui->combo_Land->findText(g->txt_Land));
    ui->txt_PLZ->setText(QString::number(g->lng_PLZ));
    ui->txt_Ort->setText(g->txt_Ort);
    // The minimum amount is shown rounded. Example: 12.5 shows as "13".
    ui->combo_Mindestbestellmenge->setEditText(TwoDigits(g->dbl_Mindestbestellmenge));
    ui->combo_Lieferzeit->setEditText(TwoDigits(g->lng_Lieferzeiten));
    ui->combo_Kurier->setCurrentIndex(g->txt_Kurier.isEmpty() ? -1
                                                              : ui->combo_Kurier->findText(g->txt_Kurier));
    ui->check_Liefergebiet->setChecked(g->bool_Liefergebiet);
    // The id is set only after every field is filled, and the callers test it to decide whether to
    // enable Delete.
    LiefergebietID = id;
    m_follow->Follow();
}

void frmOnlineShopSettingsLiefergebiete::LiefergebieteGrid_DblClick(int /*row*/, int id)
{
    // The mask is cleared first, so a failed load leaves an empty mask with id -1 and Delete
    // disabled.
    CleanMask();
    LoadLiefergebiet(id);
    if (LiefergebietID >= 0)
        ui->cmd_Delete->setEnabled(true);
}

void frmOnlineShopSettingsLiefergebiete::cmdSave_Click()
{
    const QString invalid = QStringLiteral("Fehlerhafte Eingabe");
    // The country list has only three entries, so no selection means that a loaded country was not
    // among them.
    if (ui->combo_Land->currentIndex() < 0) {
        forms::Message(QStringLiteral("Fehlende Eingabe"), QStringLiteral("Bitte wählen Sie ein Land aus."),
                       forms::Icon::None);
        return;
    }
    if (!shop::IsValidPLZ(ui->txt_PLZ->text())) {
        forms::Message(invalid, QStringLiteral("Bitte geben Sie eine gültige PLZ ein."), forms::Icon::None);
        return;
    }
    // The Ort is checked after quotes are stripped, so text that stripping leaves empty is
    // refused.
    ui->txt_Ort->setText(shop::StripQuotes(ui->txt_Ort->text()));
    if (ui->txt_Ort->text().trimmed().isEmpty()) {
        forms::Message(invalid, QStringLiteral("Bitte geben Sie eine gültige Ortschaft ein."),
                       forms::Icon::None);
        return;
    }
    // Only whole amounts pass. Example: "25.50" is refused, even though the value is stored in a
    // floating-point field.
    const std::optional<int> mindestbestellmenge = WholeNumber(ui->combo_Mindestbestellmenge->currentText());
    if (!mindestbestellmenge) {
        forms::Message(invalid, QStringLiteral("Bitte geben Sie eine gültige Mindestbestellmenge ein."),
                       forms::Icon::None);
        return;
    }
    const std::optional<int> lieferzeit = WholeNumber(ui->combo_Lieferzeit->currentText());
    if (!lieferzeit) {
        forms::Message(invalid, QStringLiteral("Bitte geben Sie eine gültige Lieferzeit ein."),
                       forms::Icon::None);
        return;
    }

    shop::Liefergebiet g;
    g.txt_Land = ui->combo_Land->currentText();
    g.lng_PLZ = ui->txt_PLZ->text().toInt();
    g.txt_Ort = ui->txt_Ort->text();
    g.dbl_Mindestbestellmenge = *mindestbestellmenge;
    g.lng_Lieferzeiten = *lieferzeit;
    g.txt_Kurier = ui->combo_Kurier->currentIndex() < 0 ? QString() : ui->combo_Kurier->currentText();
    g.bool_Liefergebiet = ui->check_Liefergebiet->isChecked();
    try {
        // The duplicate check runs only for a new entry. A match on country, PLZ and Ort, once
        // confirmed, makes the save overwrite that row; declining saves nothing and keeps the
        // mask.
        if (LiefergebietID == -1) {
            const qint32 existing = shop::FindLiefergebietID(g.txt_Land, g.lng_PLZ, g.txt_Ort);
            if (existing >= 0) {
                if (!forms::AskYesNo(QStringLiteral("Fehlende Eingabe"),
                                     QStringLiteral("Diese Ortschaft existiert bereits. Möchten Sie die "
                                                    "Ortschaft ersetzen?"),
                                     forms::Icon::None))
                    return;
                LiefergebietID = existing;
            }
        }
        // The id that SaveLiefergebiet returns replaces LiefergebietID.
        LiefergebietID = shop::SaveLiefergebiet(g, LiefergebietID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Speichern"),
                                       QStringLiteral("Das Liefergebiet konnte nicht gespeichert werden."),
                                       error.text());
        return;
    }
    // Waits forms::WaitAfterWriteMs before the grid is requeried and the mask is cleared for the
    // next entry.
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}

void frmOnlineShopSettingsLiefergebiete::cmd_Delete_Click()
{
    if (!forms::AskYesNo(QStringLiteral("Löschung"),
                         QStringLiteral("Wollen Sie diese Ortschaft wirklich löschen?"), forms::Icon::None))
        return;
    try {
        // Removes the row with LiefergebietID; the Delete button is enabled only after a row has
        // been loaded.
        shop::DeleteLiefergebiet(LiefergebietID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Löschung"),
                                       QStringLiteral("Das Liefergebiet konnte nicht gelöscht werden."),
                                       error.text());
        return;
    }
    // Uses the same pause and refresh as after a save.
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}
