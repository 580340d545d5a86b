#include "app/masterdata/frmVerwaltungAnruferListe.h"

#include "app/core/OrderEntrySearch.h"
#include "app/core/modAnruferListe.h"
#include "app/core/modMDI.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"

#include "ui_frmVerwaltungAnruferListe.h"

#include <QKeyEvent>

namespace {

void ReportFailure(const QString& text, const db::Error& error)
{
    forms::Message(QStringLiteral("Anrufer Liste"), text + QStringLiteral("\n\n") + error.text(),
                   forms::Icon::Critical);
}

} // namespace

frmVerwaltungAnruferListe::frmVerwaltungAnruferListe(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmVerwaltungAnruferListe>())
{
    ui->setupUi(this);
    resize(forms::TwipsToPixels(6600, 6300));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    // Calls of the same moment keep the order in which they came.
    m_dataControl->SetRecordSource(
        QStringLiteral("SELECT lng_ID, txt_Telefon, txt_Zeit, txt_Datum, lng_Datum, flag_Kunde FROM "
                       "tbl_Verwaltung_AnruferListe ORDER BY lng_Datum DESC, lng_ID DESC"));
    ui->TelefonListeGrid->SetDataControl(m_dataControl);
    ui->TelefonListeGrid->installEventFilter(this);
    // A double click anywhere in the list's rows area (also on an empty list) takes the caller over.
    connect(ui->TelefonListeGrid, &forms::ListGrid::listDoubleClicked, this,
            &frmVerwaltungAnruferListe::SelectKundeVonAnruferListe);

    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmVerwaltungAnruferListe::cmdDelete_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    forms::CloseOnEscape(this, ui->cmdClose);

    Refresh();
    FormatGrid();
}

frmVerwaltungAnruferListe::~frmVerwaltungAnruferListe() = default;

void frmVerwaltungAnruferListe::Refresh()
{
    try {
        m_dataControl->Refresh();
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Die Anruferliste konnte nicht gelesen werden."), error);
    }
}

void frmVerwaltungAnruferListe::FormatGrid()
{
    forms::ListGrid* grid = ui->TelefonListeGrid;
    grid->HideColumn(0);
    grid->SetColumn(1, QStringLiteral("Kunde"), 1600, Qt::AlignRight);
    // "HH:MM:SS" needs a little more than the 900 twips the list was drawn with, in the program's font.
    grid->SetColumn(2, QStringLiteral("Zeit"), 1000, Qt::AlignCenter);
    grid->SetColumn(3, QStringLiteral("Datum"), 1200, Qt::AlignCenter);
    grid->SetColumn(4, QStringLiteral("DatumLong"), 0);
    grid->SetColumn(5, QStringLiteral("Status"), 1100, Qt::AlignCenter,
                    QStringLiteral("\"verpasst\";\"empfangen\""));
}

void frmVerwaltungAnruferListe::SelectKundeVonAnruferListe()
{
    const int row = ui->TelefonListeGrid->CurrentRow();
    if (row < 0) {
        accept();
        return;
    }
    // The caller's order replaces the one in order entry only when the operator lets that one go;
    // otherwise the list stays as it is and the call is not marked as taken.
    const QString number = m_dataControl->Value(row, 1).toString();
    if (core::IsTelefonNummer(number) && !core::OrderEntryMayDiscard()) {
        return;
    }
    // The row is found by its key: two calls of the same moment are two rows.
    try {
        core::MarkAnrufAlsKunde(m_dataControl->Value(row, 0).toLongLong());
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Der Anruf konnte nicht als empfangen markiert werden."), error);
    }
    hide();
    if (core::IsTelefonNummer(number)) {
        core::OpenOrderEntryForNumber(number, core::WindowShow::Modeless);
    }
    accept();
}

void frmVerwaltungAnruferListe::cmdDelete_Click()
{
    if (forms::Dialogs::instance().MsgBox(QStringLiteral("Möchten Sie die Anruferliste wirklich löschen?"),
                                          forms::Buttons::YesNo, forms::Icon::None,
                                          QStringLiteral("Liste Löschen")) != forms::Answer::Yes) {
        return;
    }
    try {
        core::DeleteAnruferListe();
    } catch (const db::Error& error) {
        ReportFailure(QStringLiteral("Die Anruferliste konnte nicht gelöscht werden."), error);
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    Refresh();
    FormatGrid();
}

bool frmVerwaltungAnruferListe::eventFilter(QObject* watched, QEvent* event)
{
    // Any character typed while the list has the focus takes the current caller over. Escape and Tab keep
    // their meaning.
    if (watched == ui->TelefonListeGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool character = !text.isEmpty() && (text.at(0).isPrint() || key->key() == Qt::Key_Return ||
                                                   key->key() == Qt::Key_Enter);
        if (character && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            SelectKundeVonAnruferListe();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
