/*
 * Maintains the customers of tbl_Verwaltung_Kunden: a fifteen-column list and a mask that edits
 * one customer. The list shows all customers, a search result or the one customer just saved.
 * ListAllClients, cmdSearch_Click or cmdSave_Click set the list's statement; FormatGrid reads it
 * and leaves no row current. MaskFollow keeps the current row on ClientID and calls ClearMask or
 * LoadKunde as the row moves. Saves and deletes set m_speichert while they write, then wait,
 * rebuild the list and empty the mask; previous and next step through the list, loading each row
 * into the mask.
 */
#include "app/masterdata/frmVerwaltungKunden.h"

#include "app/core/OrderEntrySearch.h"
#include "app/core/modMDI.h"
#include "app/masterdata/ListenDruck.h"
#include "app/masterdata/StoreFailure.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungTelefonbuch.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"
#include "platform/util/OleDate.h"

#include "ui_frmVerwaltungKunden.h"

#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The fifteen columns every list statement selects, in this order; the print and the hidden id rely on
// their positions.
const QString kSelect = QStringLiteral(
    "SELECT lng_ID, txt_Firma, txt_Name, txt_Vorname, txt_Strasse, txt_Etage, txt_PLZ, txt_Ort, "
    "txt_Telefon, txt_Natel, txt_EMail, date_Erfasst, flag_ClientStatus, flag_Newsletter, txt_Zusatzinfo "
    "FROM tbl_Verwaltung_Kunden");
// This is appended after any WHERE clause, so every list comes sorted by name with case ignored
// through the DE_NOCASE collation.
const QString kByName = QStringLiteral(" ORDER BY txt_Name COLLATE DE_NOCASE ASC");

// The index of date_Erfasst in kSelect, counting from lng_ID at 0; both the delegate and the
// column header use it.
constexpr int kErfasstColumn = 11;

// The entries of the sort choice and the order each sets on the list as it stands.
const std::pair<const char*, const char*> kSortierungen[] = {
    {"Kunden-ID", "lng_ID ASC"}, {"Name", "txt_Name ASC"},        {"Strasse", "txt_Strasse ASC"},
    {"PLZ", "txt_PLZ ASC"},      {"Ort", "txt_Ort ASC"},          {"Telefon", "txt_Telefon ASC"},
    {"Natel", "txt_Natel ASC"},  {"Erfasst", "date_Erfasst ASC"},
};

// The customer as the delete question names him: number, firm and name.
QString KundeBezeichnung(const masterdata::Kunde& kunde)
{
    // Blank parts are left out and the rest are trimmed: id 42, an empty firm, first name " A "
    // and name "B" give "Nr. 42 (A B)".
    QStringList names;
    for (const QString& part : {kunde.txt_Firma, kunde.txt_Vorname, kunde.txt_Name}) {
        if (!part.trimmed().isEmpty()) {
            names << part.trimmed();
        }
    }
    return QStringLiteral("Nr. %1 (%2)").arg(kunde.lng_ID).arg(names.join(QLatin1Char(' ')));
}

QString ErfasstText(const QDateTime& moment)
{
    // An invalid moment gives an empty text, so a customer without a capture moment shows a blank
    // cell or label.
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// The capture moment is kept as a day number, so the list sorts it as one; it is shown as a date.
class ErfasstDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // A value that does not read as a number is shown as the base delegate shows it,
        // unconverted.
        bool ok = false;
        const double day = value.toString().toDouble(&ok);
        if (!ok) {
            return QStyledItemDelegate::displayText(value, locale);
        }
        return ErfasstText(util::FromOleDate(day));
    }
};

} // namespace

frmVerwaltungKunden::frmVerwaltungKunden(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmVerwaltungKunden>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(12700, 10590));
    ui->cmdPrevious->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ui->cmdNext->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ui->DruckerCommand->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    ui->ClientGrid->SetDataControl(m_dataControl);
    // The delegate only changes how column 11 is drawn; the model keeps the number, so the list
    // still sorts it numerically.
    ui->ClientGrid->setItemDelegateForColumn(kErfasstColumn, new ErfasstDelegate(ui->ClientGrid));

    // The first entry is empty, followed by Erdgeschoss and 1. to 15. Stock: seventeen entries,
    // with index 0 meaning no floor.
    ui->combo_Etage->addItem(QString());
    ui->combo_Etage->addItem(QStringLiteral("Erdgeschoss"));
    for (int stock = 1; stock <= 15; ++stock) {
        ui->combo_Etage->addItem(QStringLiteral("%1. Stock").arg(stock));
    }
    // The floor's edit field takes the same length limit as the street field.
    ui->combo_Etage->lineEdit()->setMaxLength(ui->txt_Strasse->maxLength());
    // A text longer than its field's limit is refused by the save, never cut by the field.
    m_laengen.Add(ui->txt_Firma, QStringLiteral("Firma"));
    m_laengen.Add(ui->txt_Name, QStringLiteral("Name"));
    m_laengen.Add(ui->txt_Vorname, QStringLiteral("Vorname"));
    m_laengen.Add(ui->txt_Strasse, QStringLiteral("Strasse"));
    m_laengen.Add(ui->combo_Etage->lineEdit(), QStringLiteral("Etage"));
    m_laengen.Add(ui->txt_Ort, QStringLiteral("Ort"));
    m_laengen.Add(ui->txt_EMail, QStringLiteral("e-Mail"));
    m_laengen.Add(ui->txt_Zusatzinfo, QStringLiteral("Zusatzinfo"));
    // Each entry carries its ORDER text as item data, which combo_Sorting_Click hands to SetSort.
    for (const auto& [entry, sort] : kSortierungen) {
        ui->combo_Sorting->addItem(QString::fromUtf8(entry), QString::fromLatin1(sort));
    }
    // No entry is selected at first, so the list keeps the name order of kByName until one is
    // chosen.
    ui->combo_Sorting->setCurrentIndex(-1);

    // Postcode and numbers take digits only.
    forms::DigitsOnly({ui->txt_PLZ, ui->txt_Telefon, ui->txt_Natel});
    forms::SelectAllOnFocus({ui->txt_Firma, ui->txt_Name, ui->txt_Vorname, ui->txt_Strasse, ui->txt_PLZ,
                             ui->txt_Ort, ui->txt_Telefon, ui->txt_Natel, ui->txt_EMail, ui->txt_Zusatzinfo});
    auto* enter = new forms::EnterChain(this);
    enter->Link({ui->txt_Firma, ui->txt_Name, ui->txt_Vorname, ui->txt_Strasse, ui->combo_Etage, ui->txt_PLZ,
                 ui->txt_Ort, ui->txt_Telefon, ui->txt_Natel, ui->txt_EMail, ui->txt_Zusatzinfo});

    connect(ui->ClientGrid, &forms::ListGrid::rowClicked, this, &frmVerwaltungKunden::ClientGrid_Click);
    // The mask follows the current row however it moves, so it always shows the customer a delete hits.
    m_follow = new forms::MaskFollow(
        ui->ClientGrid, [this] { return ClientID; }, [this] { ClearMask(); },
        [this](int id) { LoadKunde(id); });
    // activated fires only on a user's choice, so setting the index to -1 above starts no sort.
    connect(ui->combo_Sorting, &QComboBox::activated, this, &frmVerwaltungKunden::combo_Sorting_Click);
    connect(ui->cmdSearch, &QPushButton::clicked, this, &frmVerwaltungKunden::cmdSearch_Click);
    connect(ui->cmdAllClients, &QPushButton::clicked, this, &frmVerwaltungKunden::ListAllClients);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmVerwaltungKunden::cmdSave_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmVerwaltungKunden::cmdDelete_Click);
    connect(ui->cmdClean, &QPushButton::clicked, this, &frmVerwaltungKunden::CleanMask);
    connect(ui->cmdPrevious, &QPushButton::clicked, this, &frmVerwaltungKunden::cmdPrevious_Click);
    connect(ui->cmdNext, &QPushButton::clicked, this, &frmVerwaltungKunden::cmdNext_Click);
    connect(ui->cmdSearchPhoneBook, &QPushButton::clicked, this,
            &frmVerwaltungKunden::cmdSearchPhoneBook_Click);
    connect(ui->cmdAuftragserfassung, &QPushButton::clicked, this,
            &frmVerwaltungKunden::cmdAuftragserfassung_Click);
    connect(ui->DruckerCommand, &QPushButton::clicked, this, &frmVerwaltungKunden::DruckerCommand_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);

    // A customer stored or deleted elsewhere (the quick capture of order entry) shows in the list as its
    // statement reads now; the mask keeps what it holds.
    connect(&masterdata::KundenGeaendert(), &masterdata::StammdatenSignal::changed, this, [this] {
        // m_speichert is set during this form's own SaveKunde and DeleteKunde, whose paths rebuild
        // the list themselves after the wait.
        if (m_speichert) {
            return;
        }
        // Refresh rereads with the statement in place, so a search or single-customer list stays
        // filtered; columns and mask are left alone.
        m_dataControl->Refresh();
        ui->lbl_KundenTotal->setText(QString::number(m_dataControl->RecordCount()));
        m_follow->Follow();
    });

    // ListAllClients sets the statement and FormatGrid reads it, so the window opens with every
    // customer listed by name and no row current.
    ListAllClients();
    ui->cmdSearchPhoneBook->setEnabled(true);
}

frmVerwaltungKunden::~frmVerwaltungKunden() = default;

void frmVerwaltungKunden::ListAllClients()
{
    // The statement set here replaces any search or single-customer statement set before.
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(kSelect + kByName);
    FormatGrid();
}

void frmVerwaltungKunden::FormatGrid()
{
    // Callers only set file and statement; the read happens here, before the columns are laid out.
    m_dataControl->Refresh();
    forms::ListGrid* grid = ui->ClientGrid;
    grid->SetColumn(0, QStringLiteral("ID"), 800, Qt::AlignCenter);
    grid->SetColumn(1, QStringLiteral("Firma"), 1500, Qt::AlignLeft);
    grid->SetColumn(2, QStringLiteral("Name"), 1200, Qt::AlignLeft);
    grid->SetColumn(3, QStringLiteral("Vorname"), 1200, Qt::AlignLeft);
    grid->SetColumn(4, QStringLiteral("Strasse"), 1500, Qt::AlignLeft);
    // Columns 5, 10, 12, 13 and 14 are read but not shown; the id in column 0 stays visible.
    grid->HideColumn(5);
    grid->SetColumn(6, QStringLiteral("PLZ"), 500, Qt::AlignCenter);
    grid->SetColumn(7, QStringLiteral("Ort"), 1500, Qt::AlignLeft);
    grid->SetColumn(8, QStringLiteral("Telefon"), 1100, Qt::AlignRight);
    grid->SetColumn(9, QStringLiteral("Natel"), 1100, Qt::AlignRight);
    grid->HideColumn(10);
    grid->SetColumn(kErfasstColumn, QStringLiteral("Erfasst"), 1650, Qt::AlignCenter);
    grid->HideColumn(12);
    grid->HideColumn(13);
    grid->HideColumn(14);
    ui->lbl_KundenTotal->setText(QString::number(m_dataControl->RecordCount()));
    ui->lbl_KundeEinzeln->clear();
    // A fresh list comes with an empty mask, so no row is current; the first "next" shows the first row.
    m_dataControl->Move(-1);
}

void frmVerwaltungKunden::CleanMask()
{
    ClearMask();
    // With ClientID at -1, Follow leaves no row of the list current.
    m_follow->Follow();
}

void frmVerwaltungKunden::ClearMask()
{
    // -1 is an id no customer has, so the next save creates a new customer.
    ClientID = -1;
    for (QLineEdit* field :
         {ui->txt_Firma, ui->txt_Name, ui->txt_Vorname, ui->txt_Strasse, ui->txt_PLZ, ui->txt_Ort,
          ui->txt_Telefon, ui->txt_Natel, ui->txt_EMail, ui->txt_Zusatzinfo}) {
        field->clear();
    }
    // Index 0 is the empty entry; the edit text is cleared as well, since a typed floor need not
    // be one of the entries.
    ui->combo_Etage->setCurrentIndex(0);
    ui->combo_Etage->setEditText(QString());
    ui->check_ClientStatus->setChecked(false);
    ui->check_Newsletter->setChecked(false);
    ui->check_Zusatzinfo->setChecked(false);
    ui->lbl_KundeEinzeln->clear();
    ui->cmdDelete->setEnabled(false);
}

void frmVerwaltungKunden::LoadKunde(qint32 id)
{
    const std::optional<std::optional<masterdata::Kunde>> read =
        forms::TryRead(QStringLiteral("Kunde"), [id] { return masterdata::LoadKunde(id); });
    // A failed read or an unknown id leaves the mask and ClientID as they were.
    if (!read || !*read) {
        return;
    }
    const std::optional<masterdata::Kunde>& kunde = *read;
    ui->lbl_KundeEinzeln->setText(QString::number(kunde->lng_ID));
    ui->txt_Firma->setText(kunde->txt_Firma);
    ui->txt_Name->setText(kunde->txt_Name);
    ui->txt_Vorname->setText(kunde->txt_Vorname);
    ui->txt_Strasse->setText(kunde->txt_Strasse);
    // An empty floor selects the blank entry; any other text goes into the edit field as stored,
    // whether or not it matches one of the seventeen entries.
    if (kunde->txt_Etage.isEmpty()) {
        ui->combo_Etage->setCurrentIndex(0);
        ui->combo_Etage->setEditText(QString());
    } else {
        ui->combo_Etage->setEditText(kunde->txt_Etage);
    }
    ui->txt_PLZ->setText(kunde->txt_PLZ);
    ui->txt_Ort->setText(kunde->txt_Ort);
    ui->txt_Telefon->setText(kunde->txt_Telefon);
    ui->txt_Natel->setText(kunde->txt_Natel);
    ui->txt_EMail->setText(kunde->txt_EMail);
    ui->txt_Zusatzinfo->setText(kunde->txt_Zusatzinfo);
    ui->lbl_Erfassst->setText(ErfasstText(kunde->date_Erfasst));
    ui->check_Zusatzinfo->setChecked(kunde->flag_Zusatzinfo);
    ui->check_ClientStatus->setChecked(kunde->flag_ClientStatus);
    ui->check_Newsletter->setChecked(kunde->flag_Newsletter);
    // ClientID changes only after every field is filled; Follow then moves the list's current row
    // to this customer.
    ClientID = id;
    ui->cmdDelete->setEnabled(true);
    m_follow->Follow();
}

void frmVerwaltungKunden::ClientGrid_Click(int /*row*/, int id)
{
    // Clearing first means a failed load leaves an empty mask with ClientID -1.
    ClearMask();
    LoadKunde(id);
}

void frmVerwaltungKunden::combo_Sorting_Click(int index)
{
    // The item data is the ORDER text from kSortierungen, such as "txt_PLZ ASC" for PLZ; an empty
    // value changes nothing.
    const QString sort = ui->combo_Sorting->itemData(index).toString();
    if (!sort.isEmpty()) {
        m_dataControl->SetSort(sort);
        // Sorting starts the list at its first row; the customer in the mask stays the current one.
        m_follow->Follow();
    }
}

void frmVerwaltungKunden::cmdSearch_Click()
{
    QStringList parts;
    QVariantList values;
    // A text field takes part when it is not blank, with its text as typed: without the database's
    // wildcards it must equal the whole column value.
    const std::pair<const char*, QLineEdit*> likes[] = {
        {"txt_Firma", ui->txt_Firma},     {"txt_Name", ui->txt_Name}, {"txt_Vorname", ui->txt_Vorname},
        {"txt_Strasse", ui->txt_Strasse}, {"txt_PLZ", ui->txt_PLZ},   {"txt_Ort", ui->txt_Ort},
    };
    // Each non-blank field adds one LIKE condition and its value in the same order, so
    // placeholders and bound values stay paired.
    for (const auto& [column, field] : likes) {
        if (!field->text().trimmed().isEmpty()) {
            parts << QStringLiteral("%1 LIKE ?").arg(QLatin1String(column));
            values << field->text();
        }
    }
    // Numbers compare as numbers, so leading zeros do not count.
    const std::pair<const char*, QLineEdit*> numbers[] = {{"dbl_Telefon", ui->txt_Telefon},
                                                          {"dbl_Natel", ui->txt_Natel}};
    for (const auto& [column, field] : numbers) {
        // Only a number that TelefonNummer accepts is searched for; a field it rejects drops out
        // of the search without a message.
        if (const std::optional<double> number = masterdata::TelefonNummer(field->text())) {
            parts << QStringLiteral("%1 = ?").arg(QLatin1String(column));
            values << *number;
        }
    }
    // The e-mail must match the whole stored text, with case ignored through DE_NOCASE.
    if (!ui->txt_EMail->text().trimmed().isEmpty()) {
        parts << QStringLiteral("txt_EMail = ? COLLATE DE_NOCASE");
        values << ui->txt_EMail->text();
    }
    // With all fields blank there is no condition, and the list keeps the statement it had.
    if (parts.isEmpty()) {
        return;
    }
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    // Name Meier and PLZ 8000 give kSelect plus " WHERE txt_Name LIKE ? AND txt_PLZ LIKE ?" plus
    // kByName, bound to Meier and 8000.
    m_dataControl->SetRecordSource(
        kSelect + QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")) + kByName, values);
    FormatGrid();
}

void frmVerwaltungKunden::cmdSave_Click()
{
    const QString title = QStringLiteral("Fehlende Eingabe");
    const QString telefon = ui->txt_Telefon->text();
    const QString natel = ui->txt_Natel->text();
    // The checks run in this order and stop at the first failure: the name, at least one of the
    // two numbers, each given number's validity, then the field lengths.
    if (ui->txt_Name->text().trimmed().isEmpty()) {
        forms::Message(title, QStringLiteral("Bitte geben Sie einen Namen ein."));
        return;
    }
    if (telefon.trimmed().isEmpty() && natel.trimmed().isEmpty()) {
        forms::Message(title,
                       QStringLiteral("Bitte geben entweder eine Telefonnummer oder Natelnummer ein."));
        return;
    }
    if (!telefon.trimmed().isEmpty() && !masterdata::TelefonNummer(telefon)) {
        forms::Message(title, QStringLiteral("Bitte geben eine gültige Telefonnummer ein."));
        return;
    }
    if (!natel.trimmed().isEmpty() && !masterdata::TelefonNummer(natel)) {
        forms::Message(title, QStringLiteral("Bitte geben eine gültige Natelnummer ein."));
        return;
    }
    // A false result from Pruefen ends the save with nothing written.
    if (!m_laengen.Pruefen()) {
        return;
    }
    masterdata::Kunde kunde;
    kunde.txt_Firma = ui->txt_Firma->text();
    kunde.txt_Name = ui->txt_Name->text();
    kunde.txt_Vorname = ui->txt_Vorname->text();
    kunde.txt_Strasse = ui->txt_Strasse->text();
    // currentText takes a typed floor as well as a chosen entry.
    kunde.txt_Etage = ui->combo_Etage->currentText();
    kunde.txt_PLZ = ui->txt_PLZ->text();
    kunde.txt_Ort = ui->txt_Ort->text();
    kunde.txt_Telefon = telefon;
    kunde.txt_Natel = natel;
    kunde.txt_EMail = ui->txt_EMail->text();
    kunde.txt_Zusatzinfo = ui->txt_Zusatzinfo->text();
    kunde.flag_ClientStatus = ui->check_ClientStatus->isChecked();
    kunde.flag_Newsletter = ui->check_Newsletter->isChecked();
    kunde.flag_Zusatzinfo = ui->check_Zusatzinfo->isChecked();
    // This receives the id SaveKunde returns, which the single-row statement below selects.
    qint32 id = -1;
    try {
        // The rollback clears m_speichert again whether SaveKunde returns or throws, so the change
        // handler is held off only during the write.
        const QScopedValueRollback eigene(m_speichert, true);
        id = masterdata::SaveKunde(kunde, ClientID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Speichern Kunde"),
                                       QStringLiteral("Der Kunde konnte nicht gespeichert werden."),
                                       error.text());
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    // The list then shows the saved customer alone.
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(kSelect + QStringLiteral(" WHERE lng_ID = ?"), {id});
    // FormatGrid leaves no row current and CleanMask then empties the mask, so the saved customer
    // is the only row but is not loaded.
    FormatGrid();
    CleanMask();
}

void frmVerwaltungKunden::cmdDelete_Click()
{
    const QString title = QStringLiteral("Löschen Kunde");
    const std::optional<bool> booked =
        forms::TryRead(title, [this] { return masterdata::KundeHasBuchungen(ClientID); });
    if (!booked) {
        return;
    }
    if (*booked) {
        forms::Message(
            title, QStringLiteral("Dieser Kunde kann nicht gelöscht werden, da bereits Buchungen bestehen."));
        return;
    }
    // The question names the customer as stored, whatever the mask has been edited to.
    const std::optional<std::optional<masterdata::Kunde>> stored =
        forms::TryRead(title, [this] { return masterdata::LoadKunde(ClientID); });
    if (!stored || !*stored) {
        return;
    }
    if (!forms::AskYesNo(
            title,
            QStringLiteral("Möchten Sie den Kunden %1 wirklich löschen?").arg(KundeBezeichnung(**stored)),
            forms::Icon::None)) {
        return;
    }
    try {
        const QScopedValueRollback eigene(m_speichert, true);
        // ClientID holds the loaded customer here, since cmdDelete is enabled only by a successful
        // LoadKunde.
        masterdata::DeleteKunde(ClientID);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(title, QStringLiteral("Der Kunde konnte nicht gelöscht werden."),
                                       error.text());
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    // The full list by name replaces whatever search or single customer was listed.
    ListAllClients();
    CleanMask();
}

void frmVerwaltungKunden::cmdPrevious_Click()
{
    // This moves back only from position 1 or more. At the first row, or with none current (-1),
    // it stays, and ShowCurrentRow reloads that row or does nothing.
    if (m_dataControl->Position() + 1 >= 2) {
        m_dataControl->MovePrevious();
    }
    ShowCurrentRow();
}

void frmVerwaltungKunden::cmdNext_Click()
{
    // With five rows it moves from -1 on a fresh list to row 0; at row 4 it stays and reloads row
    // 4. On an empty list, 0 < 0 fails and nothing moves.
    if (m_dataControl->Position() + 1 < m_dataControl->RecordCount()) {
        m_dataControl->MoveNext();
    }
    ShowCurrentRow();
}

void frmVerwaltungKunden::ShowCurrentRow()
{
    // An empty list has no row to show: the mask stays as it is.
    const int row = m_dataControl->Position();
    if (row < 0) {
        return;
    }
    ClearMask();
    // The id comes from the grid's row, and the mask is cleared first, so a failed load leaves it
    // empty.
    LoadKunde(ui->ClientGrid->IdAt(row));
}

void frmVerwaltungKunden::cmdSearchPhoneBook_Click()
{
    QString phone;
    // The telephone number goes first, and the mobile number is used only when the telephone field
    // is blank; with both blank an empty number is passed.
    if (!ui->txt_Telefon->text().trimmed().isEmpty()) {
        phone = ui->txt_Telefon->text();
    } else if (!ui->txt_Natel->text().trimmed().isEmpty()) {
        phone = ui->txt_Natel->text();
    }
    const std::optional<masterdata::TelefonbuchEintrag> entry = masterdata::SearchPhoneBook(
        phone, ui->txt_Name->text(), ui->txt_Strasse->text(), ui->txt_PLZ->text(), ui->txt_Ort->text());
    // When no entry comes back, the mask stays untouched.
    if (!entry) {
        return;
    }
    // Only these eight fields change: the firm, the floor, the flags and ClientID stay, so taking an
    // entry over while a stored customer is shown changes that customer on the next save.
    ui->txt_Name->setText(entry->txt_Name);
    ui->txt_Vorname->setText(entry->txt_Vorname);
    ui->txt_Strasse->setText(entry->txt_Strasse);
    ui->txt_PLZ->setText(entry->txt_PLZ);
    ui->txt_Ort->setText(entry->txt_Ort);
    ui->txt_Telefon->setText(entry->txt_Telefon);
    ui->txt_Natel->setText(entry->txt_Natel);
    QString email = entry->txt_EMail;
    // Carriage return plus line feed pairs are removed from the e-mail before it is shown.
    ui->txt_EMail->setText(email.remove(QStringLiteral("\r\n")));
}

void frmVerwaltungKunden::cmdAuftragserfassung_Click()
{
    // Order entry starts the order for the customer in the mask by its id: two customers (a family) may
    // share a telephone number. Without a customer it only comes up.
    if (ClientID > 0) {
        core::OpenOrderEntryForKunde(ClientID, core::WindowShow::ModelessToFront);
    } else {
        core::OpenOrderEntryForNumber(QString(), core::WindowShow::ModelessToFront);
    }
}

void frmVerwaltungKunden::DruckerCommand_Click()
{
    QList<QVariantList> rows;
    // Builds one row per record in list order; the ten values pair by position with the ten names
    // below: the id twice (as an integer and as read), columns 1 to 4, then 6 to 9, leaving out
    // column 5.
    for (int row = 0; row < m_dataControl->RecordCount(); ++row) {
        auto value = [&](int column) { return m_dataControl->Value(row, column); };
        rows << QVariantList{value(0).toInt(), value(0), value(1), value(2), value(3),
                             value(4),         value(6), value(7), value(8), value(9)};
    }
    // The list keeps its current row, so it still agrees with the mask.
    masterdata::PrintListe(QStringLiteral("KundenStamm"),
                           {QStringLiteral("KundenNummer"), QStringLiteral("KundenNr"),
                            QStringLiteral("Anrede"), QStringLiteral("Namen"), QStringLiteral("Vorname"),
                            QStringLiteral("Strasse"), QStringLiteral("Plz"), QStringLiteral("Ort"),
                            QStringLiteral("Telefon"), QStringLiteral("Natel")},
                           rows, QStringLiteral("rep_Kundenliste.rpt"));
}
