/*
 * Administers the program's users. A grid lists the users through a DataControl, and a MaskFollow
 * keeps the edit mask in step with the grid's current row; BenutzerID is the user shown in the
 * mask, 0 for none or for a new name not yet stored. New names pass the length, character and
 * existence checks before they can be saved; saving writes the name, the rights and an optional
 * password, and deleting removes the user. While logins are required, both refuse to take away the
 * last administrator. The login checkbox writes the setting to the system table and mirrors it in
 * SystemEinstellungen.
 */
#include "app/core/frmEinstellungenBenutzer.h"

#include "app/core/modBenutzer.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MaskFollow.h"
#include "platform/forms/Wait.h"

#include "ui_frmEinstellungenBenutzer.h"

namespace {

// The shared title of every refusal about a new name.
const QString kUngueltigerName = QStringLiteral("Ungültiger Benutzer Name");

void Refuse(const QString& title, const QString& text, forms::Icon icon = forms::Icon::Information)
{
    // Only an OK button is offered; the icon is Information unless the caller gives another.
    forms::Dialogs::instance().MsgBox(text, forms::Buttons::Ok, icon, title);
}

// A write that the database refused: nothing was stored, and the user learns why.
void ReportFailure(const QString& title, const QString& text, const db::Error& error)
{
    forms::Message(title, text + QStringLiteral("\n\n") + error.text(), forms::Icon::Critical);
}

} // namespace

frmEinstellungenBenutzer::frmEinstellungenBenutzer(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmEinstellungenBenutzer>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(11580, 7215));

    // The DataControl must exist before the grid is bound to it and before FormatGrid sets its
    // query; the form owns it as parent.
    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    ui->BenutzerGrid->SetDataControl(m_dataControl);

    // Row i of this list stands for Rechte[i], so the list must hold kBenutzerRechteAnzahl rows
    // before any user is loaded; row 0 is the administrator right.
    ui->list_UserPermission->addItems(core::BenutzerRechteListe());
    // Any nonzero stored value shows the box as checked.
    ui->check_AnmeldungUser->setChecked(core::SystemEinstellungen.lng_AnmeldungBenutzer != 0);

    connect(ui->BenutzerGrid, &forms::ListGrid::rowClicked, this,
            &frmEinstellungenBenutzer::BenutzerGrid_Click);
    // The mask follows the current row however it moves, so "Löschen" deletes the highlighted user.
    m_follow = new forms::MaskFollow(
        ui->BenutzerGrid, [this] { return BenutzerID; }, [this] { ClearMask(); },
        [this](int id) {
            // A failed read leaves BenutzerID unchanged, so editing is enabled only when the
            // requested user was really loaded.
            LoadBenutzer(id);
            if (BenutzerID == id) {
                EnableEditing();
            }
        });
    connect(ui->cmdNewUser, &QPushButton::clicked, this, &frmEinstellungenBenutzer::cmdNewUser_Click);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmEinstellungenBenutzer::cmdSave_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmEinstellungenBenutzer::cmdDelete_Click);
    connect(ui->cmdClean, &QPushButton::clicked, this, &frmEinstellungenBenutzer::CleanMask);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);
    connect(ui->check_AnmeldungUser, &QCheckBox::clicked, this,
            &frmEinstellungenBenutzer::check_AnmeldungUser_Click);
    connect(ui->list_UserPermission, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { list_UserPermission_Click(ui->list_UserPermission->row(item)); });

    // Enter moves from one password field to the other and wraps around.
    forms::SelectAllOnFocus({ui->txt_PWD, ui->txt_PWDConfirm});
    auto* enter = new forms::EnterChain(this);
    enter->Link({ui->txt_PWD, ui->txt_PWDConfirm}, forms::EnterChain::Wrap);

    // FormatGrid uses m_follow, so it must run after the MaskFollow has been created.
    FormatGrid();
    CleanMask();
}

frmEinstellungenBenutzer::~frmEinstellungenBenutzer() = default;

void frmEinstellungenBenutzer::FormatGrid()
{
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    m_dataControl->SetRecordSource(
        QStringLiteral("SELECT lng_ID, txt_Username FROM tbl_Einstellungen_Benutzer "
                       "ORDER BY txt_Username COLLATE DE_NOCASE ASC"));
    m_dataControl->Refresh();
    // Column 0 holds lng_ID, which the grid needs for row ids but the user does not see.
    ui->BenutzerGrid->HideColumn(0);
    ui->BenutzerGrid->SetColumn(1, QStringLiteral("Benutzer"), 2500, Qt::AlignLeft);
    // Re-selects the row of BenutzerID after the refresh, because the refresh rebuilds the rows.
    m_follow->Follow();
}

void frmEinstellungenBenutzer::CleanMask()
{
    // The MaskFollow's clear callback is ClearMask alone; CleanMask adds the Follow call for a
    // clear the user starts.
    ClearMask();
    m_follow->Follow();
}

void frmEinstellungenBenutzer::ClearMask()
{
    ui->txt_Username->clear();
    ui->txt_PWD->clear();
    ui->txt_PWDConfirm->clear();
    ui->list_UserPermission->clearSelection();
    // With BenutzerID at 0 only a new user can be started; saving, deleting and editing are off
    // until a user is loaded or named.
    BenutzerID = 0;
    ui->cmdNewUser->setEnabled(true);
    ui->cmdSave->setEnabled(false);
    ui->cmdDelete->setEnabled(false);
    ui->txt_PWD->setEnabled(false);
    ui->txt_PWDConfirm->setEnabled(false);
    ui->list_UserPermission->setEnabled(false);
}

void frmEinstellungenBenutzer::LoadBenutzer(qint32 id)
{
    const std::optional<std::optional<core::Benutzer>> read =
        forms::TryRead(QStringLiteral("Benutzer"), [id] { return core::LoadBenutzer(id); });
    // An empty outer value means the read did not succeed, an empty inner value that no such user
    // exists; both leave the mask as it is.
    if (!read || !*read) {
        return;
    }
    const std::optional<core::Benutzer>& benutzer = *read;
    ui->txt_Username->setText(benutzer->txt_Username);
    // Passwords are never loaded, so the fields start empty and, left empty, keep the stored
    // password at save.
    ui->txt_PWD->clear();
    ui->txt_PWDConfirm->clear();
    for (int i = 0; i < core::kBenutzerRechteAnzahl; ++i) {
        ui->list_UserPermission->item(i)->setSelected(benutzer->Rechte[i]);
    }
    // BenutzerID changes only after a successful read.
    BenutzerID = id;
    ui->cmdSave->setEnabled(true);
    ui->cmdDelete->setEnabled(true);
    m_follow->Follow();
}

void frmEinstellungenBenutzer::EnableEditing()
{
    ui->cmdSave->setEnabled(true);
    ui->txt_PWD->setEnabled(true);
    ui->txt_PWDConfirm->setEnabled(true);
    ui->list_UserPermission->setEnabled(true);
}

void frmEinstellungenBenutzer::BenutzerGrid_Click(int /*row*/, int id)
{
    ClearMask();
    LoadBenutzer(id);
    // Editing is enabled right after the load, including a load that did not succeed.
    EnableEditing();
}

void frmEinstellungenBenutzer::cmdNewUser_Click()
{
    const std::optional<QString> answer = forms::Dialogs::instance().InputBox(
        QStringLiteral("Bitte geben Sie einen neuen Benutzer Namen ein. (Maximal 20 Zeichen lang und keine "
                       "Sonderzeichen)"),
        QStringLiteral("Neuer Benutzer"), QString());
    const QString typed = answer.value_or(QString());
    // The 20-character limit counts the blanks as typed, before trimming: "   Anna" with 18
    // leading blanks (22 characters) is refused, though "Anna" would pass.
    if (typed.size() > 20) {
        Refuse(kUngueltigerName,
               QStringLiteral("Der Benutzer Name ist zu lang. Es sind maximal 20 Zeichen erlaubt"));
        return;
    }
    // Blanks around the name would be invisible in the list and at the login.
    const QString name = typed.trimmed();
    // The minimum counts the trimmed name: "  Al " trims to "Al", 2 characters, and is refused.
    if (name.size() < 3) {
        Refuse(kUngueltigerName, QStringLiteral("Der Benutzer Name muss mindestenz 3 Zeichen lang sein."));
        return;
    }
    // Only '%' and '&' are refused as special characters.
    if (name.contains(QLatin1Char('%')) || name.contains(QLatin1Char('&'))) {
        Refuse(kUngueltigerName, QStringLiteral("Der Benutzer Name darf keine Sonderzeichen beinhalten."));
        return;
    }
    const std::optional<bool> exists =
        forms::TryRead(QStringLiteral("Neuer Benutzer"), [&name] { return core::BenutzerExists(name); });
    if (!exists) {
        // A read that did not succeed returns without a message of its own.
        return;
    }
    if (*exists) {
        Refuse(kUngueltigerName, QStringLiteral("Dieser Benutzername existiert bereits."));
        return;
    }
    ui->txt_Username->setText(name);
    // BenutzerID 0 marks a name not yet stored, so the last-administrator rule at save does not
    // apply to it.
    BenutzerID = 0;
    // The mask holds a user the list does not have yet, so none of its rows is current.
    m_follow->Follow();
    EnableEditing();
}

void frmEinstellungenBenutzer::cmdSave_Click()
{
    if (ui->txt_Username->text().trimmed().isEmpty()) {
        Refuse(QStringLiteral("Benutzer"), QStringLiteral("Bitte wählen Sie einen Benutzer."),
               forms::Icon::None);
        return;
    }
    // Two empty fields count as equal, which lets a save keep the stored password.
    if (ui->txt_PWD->text() != ui->txt_PWDConfirm->text()) {
        Refuse(QStringLiteral("Benutzer"), QStringLiteral("Die Passwörter stimmen nicht überein."),
               forms::Icon::None);
        return;
    }
    core::Benutzer benutzer;
    benutzer.txt_Username = ui->txt_Username->text();
    // The rights are read from the list's selection, row i into Rechte[i].
    for (int i = 0; i < core::kBenutzerRechteAnzahl; ++i) {
        benutzer.Rechte[i] = ui->list_UserPermission->item(i)->isSelected();
    }
    // While logins are required, someone must be able to administer the users.
    const std::optional<bool> letzter = forms::TryRead(
        QStringLiteral("Speichern Benutzer"), [this] { return core::IsLetzterAdministrator(BenutzerID); });
    // A read that did not succeed stops the save before anything is written.
    if (!letzter) {
        return;
    }
    // All four must hold: logins are required, the user is already stored, the administrator right
    // is deselected, and the user is the last administrator. With logins on and user 5 the only
    // administrator, deselecting row 0 and saving is refused.
    if (core::SystemEinstellungen.lng_AnmeldungBenutzer != 0 && BenutzerID != 0 && !benutzer.Rechte[0] &&
        *letzter) {
        Refuse(QStringLiteral("Ungültige Eingabe"),
               QStringLiteral("Dem letzten Administrator kann das Recht nicht entzogen werden."));
        return;
    }
    // Two empty fields keep the stored password of an existing user.
    std::optional<QString> passwort;
    if (!ui->txt_PWD->text().isEmpty()) {
        passwort = ui->txt_PWD->text();
    }
    qint32 savedId = 0;
    try {
        savedId = core::SaveBenutzer(benutzer, BenutzerID, passwort);
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Speichern Benutzer"),
                      QStringLiteral("Der Benutzer konnte nicht gespeichert werden."), error);
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    // The mask is cleared before the list is queried again, so Follow does not select a row for a
    // user from before the save.
    CleanMask();
    FormatGrid();
    // The saved user stays in the mask and is the list's current row, as a click on its row shows it.
    BenutzerGrid_Click(-1, savedId);
}

void frmEinstellungenBenutzer::cmdDelete_Click()
{
    const std::optional<bool> letzter = forms::TryRead(
        QStringLiteral("Löschen Benutzer"), [this] { return core::IsLetzterAdministrator(BenutzerID); });
    if (!letzter) {
        return;
    }
    // With logins off, even the last administrator can be deleted.
    if (core::SystemEinstellungen.lng_AnmeldungBenutzer != 0 && *letzter) {
        Refuse(QStringLiteral("Ungültige Eingabe"),
               QStringLiteral("Der letzte Administrator kann nicht gelöscht werden."));
        return;
    }
    try {
        core::DeleteBenutzer(BenutzerID);
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Löschen Benutzer"),
                      QStringLiteral("Der Benutzer konnte nicht gelöscht werden."), error);
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    // The list is queried again first, so CleanMask's Follow no longer finds the deleted user.
    FormatGrid();
    CleanMask();
}

void frmEinstellungenBenutzer::check_AnmeldungUser_Click(bool checked)
{
    const int value = checked ? 1 : 0;
    try {
        // A required login that no one can administer would lock everyone out at the next start.
        if (checked && !core::AdministratorExists()) {
            // The click has already toggled the box, so a refusal must uncheck it again.
            ui->check_AnmeldungUser->setChecked(false);
            Refuse(QStringLiteral("Ungültige Eingabe"),
                   QStringLiteral("Die Anmeldung kann erst eingeschaltet werden, wenn ein Benutzer das Recht "
                                  "Administrator hat."));
            return;
        }
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_AnmeldungBenutzer = ?"), {value});
    } catch (const db::Error& error) {
        // On a failed write the box returns to its previous state and the cached setting stays
        // untouched.
        ui->check_AnmeldungUser->setChecked(!checked);
        ReportFailure(QStringLiteral("Anmeldung"),
                      QStringLiteral("Die Einstellung konnte nicht gespeichert werden."), error);
        return;
    }
    // The cache changes only after the write succeeded, so the save and delete checks always see
    // the stored value.
    core::SystemEinstellungen.lng_AnmeldungBenutzer = value;
}

// Keeps the administrator row consistent with the others: selecting row 0 selects every other
// right, and deselecting any other row deselects row 0. With all rights selected, a click that
// deselects row 2 also deselects row 0; deselecting row 0 leaves the other rows as they are.
void frmEinstellungenBenutzer::list_UserPermission_Click(int row)
{
    QListWidget* list = ui->list_UserPermission;
    if (row == 0) {
        if (list->item(0)->isSelected()) {
            for (int i = 1; i < list->count(); ++i) {
                list->item(i)->setSelected(true);
            }
        }
    } else if (row > 0 && !list->item(row)->isSelected()) {
        list->item(0)->setSelected(false);
    }
}
