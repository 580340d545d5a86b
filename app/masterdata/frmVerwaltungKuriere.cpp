/*
 * Runs the courier window: a DataControl feeds the list from tbl_Verwaltung_Kuriere, the mask
 * edits one courier through the masterdata functions, and a MaskFollow keeps the list's current
 * row on KurierID. A double click loads a courier. Save and delete check their input first, then
 * write, pause, reload the list and clear the mask. KurierID links all of these: -1 after
 * clearing, otherwise the loaded id, and save passes it on so that an id no row has stores a new
 * courier.
 */
#include "app/masterdata/frmVerwaltungKuriere.h"

#include "app/core/modMDI.h"
#include "app/masterdata/ReihenfolgeCombo.h"
#include "app/masterdata/StoreFailure.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"

#include "ui_frmVerwaltungKuriere.h"

frmVerwaltungKuriere::frmVerwaltungKuriere(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmVerwaltungKuriere>())
{
    ui->setupUi(this);
    // Closing destroys the window, so cmdClose ends its life together with ui and the child
    // objects.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(7000, 7000));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    // The grid reads its rows through this DataControl, so it must be attached before FormatGrid
    // refreshes it.
    ui->KuriereGrid->SetDataControl(m_dataControl);

    // A double click clears the mask and then loads the clicked row's id.
    connect(ui->KuriereGrid, &forms::ListGrid::rowDoubleClicked, this,
            &frmVerwaltungKuriere::KuriereGrid_DblClick);
    // The mask follows the current row however it moves, so it always shows the courier a delete hits.
    m_follow = new forms::MaskFollow(
        ui->KuriereGrid, [this] { return KurierID; }, [this] { ClearMask(); },
        [this](int id) { LoadKurier(id); });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmVerwaltungKuriere::cmdSave_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmVerwaltungKuriere::cmdDelete_Click);
    connect(ui->cmdClean, &QPushButton::clicked, this, &frmVerwaltungKuriere::CleanMask);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Escape acts like the close button.
    forms::CloseOnEscape(this, ui->cmdClose);

    forms::SelectAllOnFocus({ui->txt_Kurzzeichen, ui->txt_Bezeichnung});
    auto* enter = new forms::EnterChain(this);
    enter->Link({ui->txt_Kurzzeichen, ui->txt_Bezeichnung, ui->combo_Reihenfolge, ui->cmdSave});

    masterdata::FillReihenfolge(ui->combo_Reihenfolge, 25);
    // This runs last because FormatGrid calls m_follow->Follow(), and m_follow is only created
    // above.
    FormatGrid();
}

frmVerwaltungKuriere::~frmVerwaltungKuriere() = default;

void frmVerwaltungKuriere::FormatGrid()
{
    // The file is set again on every reload, so each reload reads the main connection's current
    // file.
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(QStringLiteral(
        "SELECT lng_ID, txt_Kurzzeichen, txt_Bezeichnung, lng_Reihenfolge FROM tbl_Verwaltung_Kuriere "
        "ORDER BY lng_Reihenfolge"));
    m_dataControl->Refresh();
    // Column 0 is lng_ID; it stays in the data but is not shown.
    ui->KuriereGrid->HideColumn(0);
    ui->KuriereGrid->SetColumn(1, QStringLiteral("Kurzzeichen"), 1500, Qt::AlignLeft);
    ui->KuriereGrid->SetColumn(2, QStringLiteral("Bezeichnung"), 2500, Qt::AlignLeft);
    ui->KuriereGrid->SetColumn(3, QStringLiteral("Reihenfolge"), 1000, Qt::AlignCenter);
    // After the reload this puts the current row back on KurierID's row, or on no row when
    // KurierID is -1.
    m_follow->Follow();
}

void frmVerwaltungKuriere::CleanMask()
{
    ClearMask();
    m_follow->Follow();
}

void frmVerwaltungKuriere::ClearMask()
{
    // -1 matches no courier, so a save after clearing inserts a new one; there is nothing stored
    // to delete, so Delete is disabled.
    KurierID = -1;
    ui->txt_Kurzzeichen->clear();
    ui->txt_Bezeichnung->clear();
    ui->cmdDelete->setEnabled(false);
}

void frmVerwaltungKuriere::LoadKurier(qint32 id)
{
    const std::optional<std::optional<masterdata::Kurier>> read =
        forms::TryRead(QStringLiteral("Kurier"), [id] { return masterdata::LoadKurier(id); });
    // The outer optional is empty when the read failed and the inner one when no courier has this
    // id; both return with the mask untouched.
    if (!read || !*read) {
        return;
    }
    const std::optional<masterdata::Kurier>& kurier = *read;
    ui->txt_Kurzzeichen->setText(kurier->txt_Kurzzeichen);
    ui->txt_Bezeichnung->setText(kurier->txt_Bezeichnung);
    // The order goes in as edit text, so a value that is not among the combo's items still shows.
    ui->combo_Reihenfolge->setEditText(QString::number(kurier->lng_Reihenfolge));
    // KurierID is set only after the fields are filled, and Follow then moves the list onto this
    // courier.
    KurierID = id;
    ui->cmdDelete->setEnabled(true);
    m_follow->Follow();
}

void frmVerwaltungKuriere::KuriereGrid_DblClick(int /*row*/, int id)
{
    // Clearing first means that an unknown id leaves an empty mask with KurierID -1, unlike a
    // plain LoadKurier.
    ClearMask();
    LoadKurier(id);
}

void frmVerwaltungKuriere::cmdSave_Click()
{
    const QString kurzzeichen = ui->txt_Kurzzeichen->text();
    // Only the check is trimmed: a blank-only entry is refused, but the code is stored as typed.
    if (kurzzeichen.trimmed().isEmpty()) {
        forms::Message(QStringLiteral("Fehlerhafte Eingabe"),
                       QStringLiteral("Bitte geben Sie ein Kurzzeichen ein."));
        return;
    }
    const std::optional<qint32> existing = forms::TryRead(QStringLiteral("Speichern Kurier"), [&] {
        return masterdata::KurierKurzzeichenExists(kurzzeichen, KurierID);
    });
    if (!existing) {
        return;
    }
    // The lookup gives the id of another courier with this code, or -1 when there is none, so any
    // value of 0 or more blocks the save.
    if (*existing >= 0) {
        forms::Message(QStringLiteral("Fehlende Eingabe"),
                       QStringLiteral("Dieses Kurzzeichen existiert bereits."));
        return;
    }
    if (ui->txt_Bezeichnung->text().trimmed().isEmpty()) {
        forms::Message(QStringLiteral("Fehlerhafte Eingabe"),
                       QStringLiteral("Bitte geben Sie eine Bezeichnung ein."));
        return;
    }
    const std::optional<int> reihenfolge = masterdata::ReihenfolgeOf(ui->combo_Reihenfolge);
    if (!reihenfolge) {
        masterdata::RefuseReihenfolge();
        return;
    }
    masterdata::Kurier kurier;
    kurier.txt_Kurzzeichen = kurzzeichen;
    kurier.txt_Bezeichnung = ui->txt_Bezeichnung->text();
    kurier.lng_Reihenfolge = *reihenfolge;
    // Only db::Error is caught; the mask keeps its input, so the operator can try again.
    try {
        masterdata::SaveKurier(kurier, KurierID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Speichern Kurier"),
                                       QStringLiteral("Der Kurier konnte nicht gespeichert werden."),
                                       error.text());
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    // After a save the mask is empty and KurierID is -1, so the next save is a new courier.
    CleanMask();
}

void frmVerwaltungKuriere::cmdDelete_Click()
{
    const QString title = QStringLiteral("Löschen Kurier");
    const std::optional<bool> booked =
        forms::TryRead(title, [this] { return masterdata::KurierHasBuchungen(KurierID); });
    if (!booked) {
        return;
    }
    // A courier with bookings is never deleted, and the operator is not even asked.
    if (*booked) {
        forms::Message(
            title,
            QStringLiteral("Dieser Kurier kann nicht gelöscht werden, da bereits Buchungen bestehen."));
        return;
    }
    // The question names the courier as stored, whatever the mask has been edited to.
    const std::optional<std::optional<masterdata::Kurier>> stored =
        forms::TryRead(title, [this] { return masterdata::LoadKurier(KurierID); });
    // A courier that has vanished in the meantime ends the delete without a message.
    if (!stored || !*stored) {
        return;
    }
    const masterdata::Kurier& kurier = **stored;
    // For example, code AB with an empty name gives "AB"; with the name Velo it gives "AB" (Velo).
    const QString name =
        kurier.txt_Bezeichnung.trimmed().isEmpty()
            ? QStringLiteral("\"%1\"").arg(kurier.txt_Kurzzeichen)
            : QStringLiteral("\"%1\" (%2)").arg(kurier.txt_Kurzzeichen, kurier.txt_Bezeichnung);
    if (!forms::AskYesNo(title, QStringLiteral("Möchten Sie den Kurier %1 wirklich löschen?").arg(name),
                         forms::Icon::None)) {
        return;
    }
    try {
        // KurierID is the courier whose row MaskFollow keeps current.
        masterdata::DeleteKurier(KurierID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(title, QStringLiteral("Der Kurier konnte nicht gelöscht werden."),
                                       error.text());
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}
