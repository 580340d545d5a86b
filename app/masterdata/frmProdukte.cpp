/*
 * Edits products in a window with a filtered list above and a mask below. The list re-reads
 * kSelect through a DataControl and is narrowed to the status, price group and category of the
 * filter boxes. A MaskFollow, handed ProduktID, ClearMask and LoadProdukt, keeps the list's
 * current row and the mask on one product, and each reload or mask change ends with Follow(). Save
 * and delete check the input here, write through the masterdata store, then rebuild the list and
 * empty the mask. Pictures stay staged until a save, which receives only what changed.
 */
#include "app/masterdata/frmProdukte.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/ListenDruck.h"
#include "app/masterdata/PreisMaske.h"
#include "app/masterdata/ReihenfolgeCombo.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"

#include "ui_frmProdukte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStyle>

namespace {

// FormatGrid and DruckerCommand_Click address these columns by position (0 lng_ID up to 11
// flag_Status), so the column order here must stay as it is.
const QString kSelect = QStringLiteral(
    "SELECT lng_ID, lng_ProduktGruppe, txt_Kurzzeichen, txt_Produkt, \"txt_Stückelung\", lng_Einheit, "
    "lng_Gruppe, dbl_Preis, lng_MWSt, lng_Reihenfolge, flag_InternetPreis, flag_Status "
    "FROM view_Verwaltung_Produkte ORDER BY lng_Reihenfolge");

// The two texts of the list's yes/no columns, also written into the print.
const QString kInternet = QStringLiteral("\"Nein\";\"Ja\"");
const QString kStatus = QStringLiteral("\"Aktiv\";\"Inaktiv\"");

// The rows of a list statement of (lng_ID, name) as (name, id) items, in the statement's order.
QList<std::pair<QString, qint32>> ReadEntries(const QString& sql)
{
    QList<std::pair<QString, qint32>> entries;
    QSqlQuery query = core::MainConnection.Query(sql);
    while (query.next()) {
        // Column 1 becomes the text and column 0 the id, so each statement passed here must select
        // the id first.
        entries.append({query.value(1).toString(), query.value(0).toInt()});
    }
    return entries;
}

void RefuseEingabe(const QString& title, const QString& text)
{
    forms::Message(title, text, forms::Icon::None);
}

QString WithoutQuotes(QString text)
{
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\''));
    return text;
}

} // namespace

frmProdukte::frmProdukte(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmProdukte>())
{
    ui->setupUi(this);
    // Closing deletes the window, and with it the DataControl and EnterChain parented to it; the
    // store connections end as well.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(15365, 13035));
    ui->DruckerCommand->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    ui->ProdukteGrid->SetDataControl(m_dataControl);

    m_preise = std::make_unique<masterdata::PreisMaske>(this);
    masterdata::FillArtikelListen(this, 500);
    // A text longer than its field's limit is refused by the save, never cut by the field.
    m_laengen.Add(ui->txt_Kurzzeichen, QStringLiteral("Kurzzeichen"));
    // Add reads the maxLength that setupUi gave each field, so these calls must come after setupUi
    // and before any product text is loaded.
    m_laengen.Add(ui->txt_Produkt, QStringLiteral("Produkt"));
    m_laengen.Add(ui->txt_Beschreibung, QStringLiteral("Beschreibung"));

    // Categories and extras in ascending list position.
    FillKategorien();
    // Both lists are filled before the first FormatGrid, which needs a selected category.
    FillExtras();
    // Both follow the stores of the category and extras windows, which may be open beside this one.
    connect(&masterdata::ProduktKategorienGeaendert(), &masterdata::StammdatenSignal::changed, this, [this] {
        // FillKategorien blocks this box's signals, so the list is rebuilt here only when the
        // refill moved to another category, e.g. the shown id 7 was deleted and the first entry
        // took over.
        const QVariant gezeigt = ui->combo_Sort_Kategorie->currentData();
        FillKategorien();
        if (ui->combo_Sort_Kategorie->currentData() != gezeigt) {
            FormatGrid();
        }
    });
    connect(&masterdata::ProduktExtrasGeaendert(), &masterdata::StammdatenSignal::changed, this,
            &frmProdukte::FillExtras);

    forms::SelectAllOnFocus({ui->txt_Kurzzeichen, ui->txt_Produkt, ui->txt_Beschreibung});
    auto* enter = new forms::EnterChain(this);
    enter->Link({ui->combo_ProduktGruppe, ui->txt_Kurzzeichen, ui->txt_Produkt, ui->combo_Stückelung,
                 ui->combo_Einheit, ui->combo_Reihenfolge, ui->txt_Beschreibung});
    enter->Link(m_preise->PreisFelder(), forms::EnterChain::Wrap);

    // A change of either filter box re-reads and re-filters the list.
    connect(ui->combo_Sort_Kategorie, &QComboBox::currentIndexChanged, this, &frmProdukte::FormatGrid);
    connect(ui->combo_Sort_Gruppe, &QComboBox::currentIndexChanged, this, &frmProdukte::FormatGrid);
    // clicked, unlike toggled, fires only on the user's click, so setChecked from code does not
    // rebuild the list.
    connect(ui->check_Sort_Status, &QCheckBox::clicked, this, &frmProdukte::FormatGrid);
    connect(ui->ProdukteGrid, &forms::ListGrid::rowDoubleClicked, this, &frmProdukte::ProdukteGrid_DblClick);
    // The mask follows the current row however it moves, so it always shows the product a delete hits.
    m_follow = new forms::MaskFollow(
        ui->ProdukteGrid, [this] { return ProduktID; }, [this] { ClearMask(); },
        [this](int id) { LoadProdukt(id); });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmProdukte::cmdSave_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmProdukte::cmdDelete_Click);
    connect(ui->cmdClean, &QPushButton::clicked, this, &frmProdukte::CleanMask);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->DruckerCommand, &QPushButton::clicked, this, &frmProdukte::DruckerCommand_Click);
    connect(ui->cmdHintergrundBildGross, &QPushButton::clicked, this,
            [this] { ChooseBild(masterdata::BildGroesse::Gross); });
    connect(ui->cmdHintergrundBildKlein, &QPushButton::clicked, this,
            [this] { ChooseBild(masterdata::BildGroesse::Klein); });
    connect(ui->cmdBildLöschenGross, &QPushButton::clicked, this,
            [this] { RemoveBild(masterdata::BildGroesse::Gross); });
    connect(ui->cmdBildLöschenKlein, &QPushButton::clicked, this,
            [this] { RemoveBild(masterdata::BildGroesse::Klein); });
    // An inactive product is not sold in the web shop; the box may be ticked again by hand.
    connect(ui->check_Status, &QCheckBox::toggled, this, [this](bool inaktiv) {
        if (inaktiv) {
            ui->check_InternetPreise->setChecked(false);
        }
    });
    forms::CloseOnEscape(this, ui->cmdClose);

    FormatGrid();
}

frmProdukte::~frmProdukte() = default;

void frmProdukte::FillKategorien()
{
    const auto kategorien = forms::TryRead(QStringLiteral("Produkt Gruppen"), [] {
        return ReadEntries(
            QStringLiteral("SELECT lng_ID, txt_ProduktGruppe FROM tbl_Verwaltung_ProdukteKategorien "
                           "ORDER BY lng_Reihenfolge ASC, lng_ID ASC"));
    });
    if (!kategorien) {
        return;
    }
    // The category shown and the mask's category stay chosen while they exist.
    const QVariant sortiert = ui->combo_Sort_Kategorie->currentData();
    const QVariant maske = ui->combo_ProduktGruppe->currentData();
    // Without the blockers, clear() and each addItem would fire currentIndexChanged, which runs
    // FormatGrid for the filter box, during the refill; they lift when the function ends.
    const QSignalBlocker stummSortiert(ui->combo_Sort_Kategorie);
    const QSignalBlocker stummMaske(ui->combo_ProduktGruppe);
    ui->combo_Sort_Kategorie->clear();
    ui->combo_ProduktGruppe->clear();
    for (const auto& [name, id] : *kategorien) {
        ui->combo_ProduktGruppe->addItem(name, id);
        ui->combo_Sort_Kategorie->addItem(name, id);
    }
    // findData gives -1 when the shown category is gone; an invalid QVariant means none was shown
    // yet.
    const int gezeigt = sortiert.isValid() ? ui->combo_Sort_Kategorie->findData(sortiert) : -1;
    // Shown id 7 at position 2 stays at 2, a deleted 7 falls back to 0, and no categories at all
    // give -1.
    ui->combo_Sort_Kategorie->setCurrentIndex(gezeigt >= 0                            ? gezeigt
                                              : ui->combo_Sort_Kategorie->count() > 0 ? 0
                                                                                      : -1);
    // The mask gets no fallback: at start or after its category was deleted it shows none, and the
    // save then asks for a Produkt Gruppe.
    ui->combo_ProduktGruppe->setCurrentIndex(maske.isValid() ? ui->combo_ProduktGruppe->findData(maske) : -1);
}

void frmProdukte::FillExtras()
{
    const auto extras = forms::TryRead(QStringLiteral("Extras"), [] {
        // Only extras with flag_Status 0 are listed, the ones the extras window keeps active.
        return ReadEntries(QStringLiteral("SELECT lng_ID, txt_Extra FROM tbl_Verwaltung_ProdukteExtras "
                                          "WHERE flag_Status = 0 ORDER BY lng_Reihenfolge ASC, lng_ID ASC"));
    });
    if (!extras) {
        return;
    }
    // The extras chosen for the product in the mask stay chosen while they are listed.
    QList<qint32> gewaehlt;
    for (const QListWidgetItem* item : ui->list_Extras->selectedItems()) {
        // Selected extras are remembered by id, so a renamed or re-ordered extra stays selected;
        // one no longer listed drops out of the selection.
        gewaehlt << item->data(Qt::UserRole).toInt();
    }
    ui->list_Extras->clear();
    for (const auto& [name, id] : *extras) {
        // The item is created with the list as parent, which owns it and deletes it on the next
        // clear().
        auto* item = new QListWidgetItem(name, ui->list_Extras);
        item->setData(Qt::UserRole, id);
        item->setSelected(gewaehlt.contains(id));
    }
}

void frmProdukte::FormatGrid()
{
    // No query runs while either filter box has nothing selected, e.g. without any category; the
    // list keeps its rows.
    if (ui->combo_Sort_Gruppe->currentIndex() < 0 || ui->combo_Sort_Kategorie->currentIndex() < 0) {
        return;
    }
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(kSelect);
    // Refresh re-reads all rows of kSelect; SetFilter then narrows them to the three boxes.
    m_dataControl->Refresh();
    // The price group is taken from the box's text as a number, the category from the item's data,
    // its lng_ID.
    m_dataControl->SetFilter({
        forms::FilterCondition::IsYes(QStringLiteral("flag_Status"), ui->check_Sort_Status->isChecked()),
        forms::FilterCondition::Equals(QStringLiteral("lng_Gruppe"),
                                       ui->combo_Sort_Gruppe->currentText().toInt()),
        forms::FilterCondition::Equals(QStringLiteral("lng_ProduktGruppe"),
                                       ui->combo_Sort_Kategorie->currentData().toInt()),
    });
    forms::ListGrid* grid = ui->ProdukteGrid;
    grid->HideColumn(0);
    grid->HideColumn(1);
    grid->SetColumn(2, QStringLiteral("Kurzzeichen"), 1500, Qt::AlignLeft);
    grid->SetColumn(3, QStringLiteral("Produkt"), 2500, Qt::AlignLeft);
    grid->SetColumn(4, QStringLiteral("Stückelung"), 1000, Qt::AlignCenter);
    grid->SetColumn(5, QStringLiteral("Einheit"), 700, Qt::AlignCenter);
    grid->SetColumn(6, QStringLiteral("Gruppe"), 700, Qt::AlignCenter);
    // Prices show with two decimals; columns 10 and 11 show the texts of kInternet and kStatus
    // instead of the stored flags.
    grid->SetColumn(7, QStringLiteral("Preis"), 1000, Qt::AlignRight, QStringLiteral("0.00"));
    grid->SetColumn(8, QStringLiteral("MWSt-Code"), 1000, Qt::AlignCenter);
    grid->SetColumn(9, QStringLiteral("Reihenfolge"), 1000, Qt::AlignCenter);
    grid->SetColumn(10, QStringLiteral("Internet"), 800, Qt::AlignCenter, kInternet);
    grid->SetColumn(11, QStringLiteral("Status"), 800, Qt::AlignCenter, kStatus);
    // After the re-read, Follow() puts the current row back on the product the mask holds, if the
    // filter still shows it.
    m_follow->Follow();
}

void frmProdukte::CleanMask()
{
    ClearMask();
    ui->txt_Kurzzeichen->setFocus();
    // With ProduktID now -1, Follow() finds no row, so the list has no current row.
    m_follow->Follow();
}

// Defaults for a new product: web-shop price ticked, active, first denomination and unit, no
// prices, pictures or extras; category and position boxes keep their values.
void frmProdukte::ClearMask()
{
    ProduktID = -1;
    ui->txt_Kurzzeichen->clear();
    ui->txt_Produkt->clear();
    ui->txt_Beschreibung->clear();
    ui->combo_Stückelung->setCurrentIndex(0);
    ui->combo_Einheit->setCurrentIndex(0);
    ui->check_InternetPreise->setChecked(true);
    ui->check_Status->setChecked(false);
    m_preise->Clear();
    ui->cmdDelete->setEnabled(false);
    // Unchanged empty pictures: a save of a new product then sends no picture change.
    m_bildKlein = Bild{};
    m_bildGross = Bild{};
    ui->imgDisplayBildKlein->clear();
    ui->imgDisplayBildGross->clear();
    ui->check_InternetBilder->setChecked(false);
    // The refill brings the list up to date but keeps the old selection, so the selection is
    // cleared after it.
    FillExtras();
    ui->list_Extras->clearSelection();
}

void frmProdukte::LoadProdukt(qint32 id)
{
    // The outer optional is empty when the read failed, the inner one when no product has this id;
    // either way the mask stays as it is.
    const std::optional<std::optional<masterdata::Produkt>> read =
        forms::TryRead(QStringLiteral("Produkt"), [id] { return masterdata::LoadProdukt(id); });
    if (!read || !*read) {
        return;
    }
    const std::optional<masterdata::Produkt>& produkt = *read;
    ui->txt_Kurzzeichen->setText(produkt->txt_Kurzzeichen);
    ui->txt_Produkt->setText(produkt->txt_Produkt);
    ui->txt_Beschreibung->setText(produkt->txt_Beschreibung);
    ui->combo_Stückelung->setEditText(produkt->txt_Stueckelung);
    ui->combo_Einheit->setEditText(QString::number(produkt->lng_Einheit));
    // The web-shop box is set before the status, so the check_Status handler clears it for an
    // inactive product.
    ui->check_InternetPreise->setChecked(produkt->flag_InternetPreis);
    ui->check_Status->setChecked(produkt->flag_Status);
    ui->check_InternetBilder->setChecked(produkt->flag_InternetBilder);
    ui->combo_Reihenfolge->setEditText(QString::number(produkt->lng_Reihenfolge));
    // Both pictures start unchanged with their stored names, so a save without picture edits keeps
    // them.
    m_bildKlein = Bild{false, produkt->txt_BildKlein};
    m_bildGross = Bild{false, produkt->txt_BildGross};
    ProduktID = id;
    ui->cmdDelete->setEnabled(true);
    ui->combo_ProduktGruppe->setCurrentIndex(ui->combo_ProduktGruppe->findData(produkt->lng_ProduktGruppe));
    m_preise->Show(produkt->Preise);
    // Items are only ever selected here, never cleared, so the mask must be emptied first, as
    // ProdukteGrid_DblClick does.
    for (int row = 0; row < ui->list_Extras->count(); ++row) {
        QListWidgetItem* item = ui->list_Extras->item(row);
        if (produkt->Extras.contains(item->data(Qt::UserRole).toInt())) {
            item->setSelected(true);
        }
    }
    masterdata::ShowProduktBilder(ui->imgDisplayBildKlein, m_bildKlein.name, ui->imgDisplayBildGross,
                                  m_bildGross.name);
    m_follow->Follow();
}

void frmProdukte::ProdukteGrid_DblClick(int /*row*/, int id)
{
    // ClearMask first, because LoadProdukt only adds extras to the selection and leaves the fields
    // unchanged when the id is unknown.
    ClearMask();
    ui->txt_Kurzzeichen->setFocus();
    LoadProdukt(id);
}

// Unchanged gives the default BildAenderung; a removal, which empties the name, gives Entfernt; a
// chosen file gives Gewaehlt with its staging name.
masterdata::BildAenderung frmProdukte::AenderungOf(const Bild& bild) const
{
    if (!bild.changed) {
        return {};
    }
    return bild.name.isEmpty() ? masterdata::BildAenderung::Entfernt()
                               : masterdata::BildAenderung::Gewaehlt(bild.name);
}

// Checks run in this order; the first failing one shows its message and stops the save before
// anything is written.
void frmProdukte::cmdSave_Click()
{
    const QString fehlerhaft = QStringLiteral("Fehlerhafte Eingabe");
    if (ui->combo_ProduktGruppe->currentIndex() < 0) {
        RefuseEingabe(fehlerhaft, QStringLiteral("Bitte wählen Sie eine Produkt Gruppe aus."));
        return;
    }
    if (ui->txt_Kurzzeichen->text().trimmed().isEmpty()) {
        RefuseEingabe(fehlerhaft, QStringLiteral("Bitte geben Sie ein eindeutiges Kurzzeichen ein."));
        return;
    }
    if (ui->txt_Produkt->text().trimmed().isEmpty()) {
        RefuseEingabe(fehlerhaft, QStringLiteral("Bitte geben Sie eine Produkt Bezeichnung ein."));
        return;
    }
    if (!m_laengen.Pruefen()) {
        return;
    }
    const std::optional<masterdata::PreiseJeGruppe> preise = m_preise->Read();
    if (!preise) {
        m_preise->RefuseUngueltigenPreis();
        return;
    }
    // The unit is read like a position: any whole number in the box's text, refused when empty.
    const std::optional<int> einheit = masterdata::ReihenfolgeOf(ui->combo_Einheit);
    if (!einheit) {
        RefuseEingabe(fehlerhaft, QStringLiteral("Bitte geben Sie eine Einheit ein."));
        return;
    }
    const std::optional<int> reihenfolge = masterdata::ReihenfolgeOf(ui->combo_Reihenfolge);
    if (!reihenfolge) {
        masterdata::RefuseReihenfolge();
        return;
    }
    // Quotes are removed before the duplicate check and written back into the fields, so the
    // check, the stored record and the mask agree.
    ui->txt_Kurzzeichen->setText(WithoutQuotes(ui->txt_Kurzzeichen->text()));
    ui->txt_Produkt->setText(WithoutQuotes(ui->txt_Produkt->text()));
    ui->txt_Beschreibung->setText(WithoutQuotes(ui->txt_Beschreibung->text()));
    const qint32 kategorie = ui->combo_ProduktGruppe->currentData().toInt();
    try {
        // A result of 0 or more means the short code was found and refuses the save; ProduktID and
        // the category go along to the query.
        if (masterdata::ProduktKurzzeichenExists(ui->txt_Kurzzeichen->text(), ProduktID, kategorie) >= 0) {
            RefuseEingabe(QStringLiteral("Fehlende Eingabe"),
                          QStringLiteral("Dieses Kurzzeichen existiert bereits."));
            return;
        }
    } catch (const db::Error& error) {
        // A database error during the check stops the save with nothing written.
        forms::Message(QStringLiteral("Speichern Produkt"), error.text(), forms::Icon::Critical);
        return;
    }

    masterdata::Produkt produkt;
    produkt.lng_ProduktGruppe = kategorie;
    produkt.txt_Kurzzeichen = ui->txt_Kurzzeichen->text();
    produkt.txt_Produkt = ui->txt_Produkt->text();
    produkt.txt_Beschreibung = ui->txt_Beschreibung->text();
    produkt.txt_Stueckelung = ui->combo_Stückelung->currentText();
    produkt.lng_Einheit = *einheit;
    produkt.lng_Reihenfolge = *reihenfolge;
    produkt.flag_InternetPreis = ui->check_InternetPreise->isChecked();
    produkt.flag_InternetBilder = ui->check_InternetBilder->isChecked();
    produkt.flag_Status = ui->check_Status->isChecked();
    produkt.Preise = *preise;
    for (const QListWidgetItem* item : ui->list_Extras->selectedItems()) {
        produkt.Extras << item->data(Qt::UserRole).toInt();
    }
    if (!masterdata::SaveProdukt(produkt, ProduktID, AenderungOf(m_bildKlein), AenderungOf(m_bildGross))) {
        return; // the store has told the user
    }
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}

void frmProdukte::cmdDelete_Click()
{
    const QString title = QStringLiteral("Löschen Produkt");
    // Booked products and products linked to extras are refused, each with its own message, before
    // anything is asked or deleted.
    const std::optional<masterdata::Verwendung> verwendung =
        forms::TryRead(title, [this] { return masterdata::ProduktVerwendung(ProduktID); });
    if (!verwendung) {
        return;
    }
    if (*verwendung == masterdata::Verwendung::Gebucht) {
        forms::Message(
            title,
            QStringLiteral("Dieses Produkt kann nicht gelöscht werden, da bereits Buchungen bestehen."));
        return;
    }
    if (*verwendung == masterdata::Verwendung::Verknuepft) {
        forms::Message(title,
                       QStringLiteral("Dieses Produkt kann nicht gelöscht werden, da noch Beziehungen mit "
                                      "Extras bestehen. Bitte löschen Sie diese Beziehungen bevor Sie das "
                                      "Produkt löschen."));
        return;
    }
    // The question names the product as stored, whatever the mask has been edited to.
    const std::optional<std::optional<masterdata::Produkt>> stored =
        forms::TryRead(title, [this] { return masterdata::LoadProdukt(ProduktID); });
    // A product that has vanished meanwhile, or a failed read, ends the delete without asking.
    if (!stored || !*stored) {
        return;
    }
    if (!forms::AskYesNo(title,
                         QStringLiteral("Möchten Sie das Produkt \"%1\" (%2) wirklich löschen?")
                             .arg((*stored)->txt_Produkt, (*stored)->txt_Kurzzeichen),
                         forms::Icon::None)) {
        return;
    }
    if (!masterdata::DeleteProdukt(ProduktID)) {
        return; // the store has told the user
    }
    forms::Wait(forms::WaitAfterWriteMs);
    FormatGrid();
    CleanMask();
}

void frmProdukte::ChooseBild(masterdata::BildGroesse groesse)
{
    // The large picture may measure up to 900 pixels a side, the small one 150.
    const bool gross = groesse == masterdata::BildGroesse::Gross;
    const int limit = gross ? 900 : 150;
    QPushButton* button = gross ? ui->cmdHintergrundBildGross : ui->cmdHintergrundBildKlein;
    const QString file = forms::Dialogs::instance().GetOpenFileName(button->text(), QString(),
                                                                    QStringLiteral("Images (*.gif *.jpg)"));
    if (file.isEmpty()) {
        return;
    }
    const QString title = QStringLiteral("Ungültiges Bild");
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        forms::Message(title, QStringLiteral("Das Bild kann nicht geladen werden."), forms::Icon::None);
        return;
    }
    // 1000 by 800 fails for the large picture on its width; 150 by 150 passes for the small one.
    if (picture.width() > limit || picture.height() > limit) {
        forms::Message(title,
                       QStringLiteral("Das Bild muss max. Höhe: %1 x Breite: %1 Pixel sein.").arg(limit),
                       forms::Icon::None);
        return;
    }
    // The chosen file is only read: the program keeps its own copy under its own name.
    const QString name =
        (gross ? QStringLiteral("LARGE_ProduktBild.") : QStringLiteral("SMALL_ProduktBild.")) +
        QFileInfo(file).suffix();
    // The copy is named by size plus the chosen file's suffix, e.g. photo.JPG becomes
    // LARGE_ProduktBild.JPG, in the products' temp folder.
    const QString target = QDir(masterdata::ProduktBilderTempOrdner()).filePath(name);
    // QFile::copy does not overwrite, so an earlier staged copy of this size is removed first.
    QFile::remove(target);
    if (!QFile::copy(file, target)) {
        forms::Message(title, QStringLiteral("Das Bild kann nicht geladen werden."), forms::Icon::None);
        return;
    }
    // The display shows the image already read, and the Bild is marked changed with the staged
    // name only after the copy succeeded.
    masterdata::ShowProduktBild(gross ? ui->imgDisplayBildGross : ui->imgDisplayBildKlein, picture);
    (gross ? m_bildGross : m_bildKlein) = Bild{true, name};
}

// The mask forgets the picture at once; the stored one is removed only when a save passes Entfernt
// for it.
void frmProdukte::RemoveBild(masterdata::BildGroesse groesse)
{
    const bool gross = groesse == masterdata::BildGroesse::Gross;
    (gross ? ui->imgDisplayBildGross : ui->imgDisplayBildKlein)->clear();
    (gross ? m_bildGross : m_bildKlein) = Bild{true, QString()};
}

void frmProdukte::DruckerCommand_Click()
{
    // Every printed row carries the sort box's category name, as the list shows one category.
    const QString kategorie = ui->combo_Sort_Kategorie->currentText();
    const QString ccy = core::SystemEinstellungen.txt_Currency;
    QList<QVariantList> rows;
    for (int row = 0; row < m_dataControl->RecordCount(); ++row) {
        auto value = [&](int column) { return m_dataControl->Value(row, column); };
        // Field order must match the names below: PreisGruppe comes from column 6, lng_Gruppe, and
        // Status and Internet from the grid's shown texts rather than the flags.
        rows << QVariantList{value(2),
                             value(3),
                             kategorie,
                             value(4),
                             value(5),
                             ccy,
                             value(7),
                             value(8),
                             ui->ProdukteGrid->CellText(row, 11),
                             value(6),
                             ui->ProdukteGrid->CellText(row, 10)};
    }
    // The list keeps its current row, so it still agrees with the mask.
    masterdata::PrintListe(QStringLiteral("ArtikelStamm"),
                           {QStringLiteral("Kurzzeichen"), QStringLiteral("Produkt"),
                            QStringLiteral("ProduktGruppe"), QStringLiteral("Stückelung"),
                            QStringLiteral("Einheit"), QStringLiteral("Ccy"), QStringLiteral("Preis"),
                            QStringLiteral("MWStCode"), QStringLiteral("Status"),
                            QStringLiteral("PreisGruppe"), QStringLiteral("Internet")},
                           rows, QStringLiteral("rep_Produkte.rpt"));
}
