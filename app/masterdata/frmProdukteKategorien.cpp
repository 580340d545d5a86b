/*
 * Keeps the product categories of tbl_Verwaltung_ProdukteKategorien: a list ordered by
 * lng_Reihenfolge and a mask that edits one category at a time. A double click loads a row into
 * the mask. MaskFollow keeps the list's current row on ProduktGruppeID, calling ClearMask or
 * LoadProduktKategorie as the row moves. Save and delete each write, wait forms::WaitAfterWriteMs,
 * reread the list with FormatGrid and empty the mask with CleanMask, in that order. FormatGrid
 * calls m_follow, so the follower must exist before the first FormatGrid.
 */
#include "app/masterdata/frmProdukteKategorien.h"

#include "app/core/modMDI.h"
#include "app/masterdata/ReihenfolgeCombo.h"
#include "app/masterdata/StoreFailure.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"

#include "ui_frmProdukteKategorien.h"

frmProdukteKategorien::frmProdukteKategorien(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmProdukteKategorien>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(7000, 7000));

    // The list reads its rows through this control; FormatGrid gives it its file and statement.
    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    ui->ProduktGruppenGrid->SetDataControl(m_dataControl);

    connect(ui->ProduktGruppenGrid, &forms::ListGrid::rowDoubleClicked, this,
            &frmProdukteKategorien::ProduktGruppenGrid_DblClick);
    // The mask follows the current row however it moves, so it always shows the category a delete hits.
    m_follow = new forms::MaskFollow(
        ui->ProduktGruppenGrid, [this] { return ProduktGruppeID; }, [this] { ClearMask(); },
        [this](int id) { LoadProduktKategorie(id); });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmProdukteKategorien::cmdSave_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmProdukteKategorien::cmdDelete_Click);
    connect(ui->cmdClean, &QPushButton::clicked, this, &frmProdukteKategorien::CleanMask);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);

    forms::SelectAllOnFocus({ui->txt_Gruppe});
    auto* enter = new forms::EnterChain(this);
    enter->Link({ui->txt_Gruppe, ui->combo_Reihenfolge, ui->cmdSave});

    masterdata::FillReihenfolge(ui->combo_Reihenfolge, 25);
    // FormatGrid runs last because it calls m_follow->Follow, which needs m_follow created above.
    FormatGrid();
}

frmProdukteKategorien::~frmProdukteKategorien() = default;

void frmProdukteKategorien::FormatGrid()
{
    // File and statement are set again on every call, so the list rebuilt after a save or delete
    // reads the table as it stands; column 0 carries lng_ID and stays hidden.
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(
        QStringLiteral("SELECT lng_ID, txt_ProduktGruppe, lng_Reihenfolge, flag_Internet "
                       "FROM tbl_Verwaltung_ProdukteKategorien ORDER BY lng_Reihenfolge"));
    m_dataControl->Refresh();
    ui->ProduktGruppenGrid->HideColumn(0);
    ui->ProduktGruppenGrid->SetColumn(1, QStringLiteral("Gruppe"), 2500, Qt::AlignLeft);
    ui->ProduktGruppenGrid->SetColumn(2, QStringLiteral("Reihenfolge"), 1000, Qt::AlignCenter);
    ui->ProduktGruppenGrid->SetColumn(3, QStringLiteral("Internet"), 800, Qt::AlignCenter,
                                      QStringLiteral("\"Nein\";\"Ja\""));
    // After the rows were read anew, this puts the current row back on ProduktGruppeID.
    m_follow->Follow();
}

void frmProdukteKategorien::CleanMask()
{
    ClearMask();
    ui->txt_Gruppe->setFocus();
    // ClearMask has set ProduktGruppeID to -1, so Follow leaves no row of the list current.
    m_follow->Follow();
}

void frmProdukteKategorien::ClearMask()
{
    // -1 is an id no category has, so the next save creates a new category; Delete stays disabled
    // until a load succeeds.
    ProduktGruppeID = -1;
    ui->txt_Gruppe->clear();
    ui->check_Internet->setChecked(true);
    ui->cmdDelete->setEnabled(false);
}

void frmProdukteKategorien::LoadProduktKategorie(qint32 id)
{
    const std::optional<std::optional<masterdata::ProduktKategorie>> read =
        forms::TryRead(QStringLiteral("Gruppe"), [id] { return masterdata::LoadProduktKategorie(id); });
    // An empty outer optional is a failed read, an empty inner one an id not in the table; in both
    // cases the mask and ProduktGruppeID stay as they were.
    if (!read || !*read) {
        return;
    }
    const std::optional<masterdata::ProduktKategorie>& kategorie = *read;
    ui->txt_Gruppe->setText(kategorie->txt_ProduktGruppe);
    ui->combo_Reihenfolge->setEditText(QString::number(kategorie->lng_Reihenfolge));
    ui->check_Internet->setChecked(kategorie->flag_Internet);
    // The id changes only after every field is filled, and Follow then moves the list's current
    // row to it.
    ProduktGruppeID = id;
    ui->cmdDelete->setEnabled(true);
    m_follow->Follow();
}

void frmProdukteKategorien::ProduktGruppenGrid_DblClick(int /*row*/, int id)
{
    // Clearing first means a failed load leaves an empty mask with ProduktGruppeID -1, not the
    // previous category under a new row.
    ClearMask();
    ui->txt_Gruppe->setFocus();
    LoadProduktKategorie(id);
}

void frmProdukteKategorien::cmdSave_Click()
{
    // A blank or all-space name is refused before anything is read or changed.
    if (ui->txt_Gruppe->text().trimmed().isEmpty()) {
        forms::Message(QStringLiteral("Fehlerhafte Eingabe"),
                       QStringLiteral("Bitte geben Sie eine Gruppe ein."));
        return;
    }
    QString name = ui->txt_Gruppe->text();
    // Both quote characters are dropped and the stripped name is written back to the field, so the
    // mask shows what is stored: a typed Mc'Bar "X" becomes McBar X.
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\''));
    ui->txt_Gruppe->setText(name);
    const std::optional<int> reihenfolge = masterdata::ReihenfolgeOf(ui->combo_Reihenfolge);
    // ReihenfolgeOf yields nothing for an entry it does not accept; RefuseReihenfolge tells the
    // operator, and nothing is saved.
    if (!reihenfolge) {
        masterdata::RefuseReihenfolge();
        return;
    }
    try {
        // The current id goes along with the name. A result of 0 or more counts as a clash and
        // stops the save with the mask unchanged.
        if (masterdata::ProduktKategorieExists(name, ProduktGruppeID) >= 0) {
            forms::Message(QStringLiteral("Fehlende Eingabe"),
                           QStringLiteral("Diese Gruppe existiert bereits."));
            return;
        }
        masterdata::ProduktKategorie kategorie;
        kategorie.txt_ProduktGruppe = name;
        kategorie.lng_Reihenfolge = *reihenfolge;
        kategorie.flag_Internet = ui->check_Internet->isChecked();
        masterdata::SaveProduktKategorie(kategorie, ProduktGruppeID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Speichern Gruppe"),
                                       QStringLiteral("Die Gruppe konnte nicht gespeichert werden."),
                                       error.text());
        return;
    }
    // The list is reread only after the wait, and the mask is emptied after that, so no row is
    // current once a save is done.
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}

void frmProdukteKategorien::cmdDelete_Click()
{
    const QString title = QStringLiteral("Löschen Gruppe");
    // A category that any product still belongs to is never deleted; a failed read ends the click.
    const std::optional<bool> used =
        forms::TryRead(title, [this] { return masterdata::ProduktKategorieHasProdukte(ProduktGruppeID); });
    if (!used) {
        return;
    }
    if (*used) {
        forms::Message(
            title,
            QStringLiteral(
                "Diese Produkte Gruppe kann nicht gelöscht werden, da bereits Produkte vernetzt sind."));
        return;
    }
    // The question names the category as stored, whatever the mask has been edited to.
    const std::optional<std::optional<masterdata::ProduktKategorie>> stored =
        forms::TryRead(title, [this] { return masterdata::LoadProduktKategorie(ProduktGruppeID); });
    if (!stored || !*stored) {
        return;
    }
    if (!forms::AskYesNo(title,
                         QStringLiteral("Möchten Sie die Produkt Gruppe \"%1\" wirklich löschen?")
                             .arg((*stored)->txt_ProduktGruppe),
                         forms::Icon::None)) {
        return;
    }
    try {
        // ProduktGruppeID holds the loaded id here, since cmdDelete is enabled only by a
        // successful LoadProduktKategorie.
        masterdata::DeleteProduktKategorie(ProduktGruppeID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(title, QStringLiteral("Die Gruppe konnte nicht gelöscht werden."),
                                       error.text());
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}
