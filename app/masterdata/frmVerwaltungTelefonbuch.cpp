/*
 * Shows a modal pick list of phone book entries. The caller loads a statement with LoadList, lays
 * out the columns with FormatGrid and shows the dialog. It then reads intAuswahl and the str
 * fields. A double click, or Return or Enter on the grid, copies the current row and accepts;
 * cmdClose rejects and leaves intAuswahl at 0.
 */
#include "app/masterdata/frmVerwaltungTelefonbuch.h"

#include "app/core/modMDI.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"

#include "ui_frmVerwaltungTelefonbuch.h"

#include <QKeyEvent>

frmVerwaltungTelefonbuch::frmVerwaltungTelefonbuch(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmVerwaltungTelefonbuch>())
{
    ui->setupUi(this);
    resize(forms::TwipsToPixels(15380, 4815));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    ui->grid_PhoneBook->SetDataControl(m_dataControl);
    // The filter sees the grid's key presses before the grid does, so eventFilter can catch Return
    // and Enter.
    ui->grid_PhoneBook->installEventFilter(this);

    connect(ui->grid_PhoneBook, &forms::ListGrid::rowDoubleClicked, this,
            &frmVerwaltungTelefonbuch::CopyAdressFromPhoneBook);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmVerwaltungTelefonbuch::~frmVerwaltungTelefonbuch() = default;

void frmVerwaltungTelefonbuch::LoadList(const QString& sql, const QVariantList& values)
{
    // The phone book file is opened read-only, so this window never writes to it.
    m_dataControl->SetDatabaseFile(core::PhoneBookConnection.FilePath(), db::OpenMode::ReadOnly);
    m_dataControl->SetRecordSource(sql, values);
    m_dataControl->Refresh();
    ui->lbl_KundenTotal->setText(QString::number(m_dataControl->RecordCount()));
}

void frmVerwaltungTelefonbuch::FormatGrid()
{
    forms::ListGrid* grid = ui->grid_PhoneBook;
    // The column indexes follow the nine columns of the loaded statement.
    grid->SetColumn(0, QStringLiteral("Name"), 2800, Qt::AlignLeft);
    grid->SetColumn(1, QStringLiteral("Vorname"), 2000, Qt::AlignLeft);
    grid->SetColumn(2, QStringLiteral("Strasse"), 2000, Qt::AlignLeft);
    grid->SetColumn(3, QStringLiteral("PLZ"), 700, Qt::AlignCenter);
    grid->SetColumn(4, QStringLiteral("Ort"), 2000, Qt::AlignLeft);
    grid->SetColumn(5, QStringLiteral("Kanton"), 700, Qt::AlignCenter);
    grid->SetColumn(6, QStringLiteral("Telefon"), 1300, Qt::AlignRight);
    grid->SetColumn(7, QStringLiteral("Mobile"), 1300, Qt::AlignRight);
    grid->SetColumn(8, QStringLiteral("e-Mail"), 2000, Qt::AlignLeft);
    ui->lbl_KundenTotal->setText(QString::number(m_dataControl->RecordCount()));
}

void frmVerwaltungTelefonbuch::CopyAdressFromPhoneBook(int /*row*/)
{
    const int current = m_dataControl->Position();
    // A negative position means no current row, so nothing is taken.
    if (current < 0) {
        return;
    }
    auto text = [&](int column) { return m_dataControl->Value(current, column).toString(); };
    // A row without a name is ignored and the dialog stays open.
    if (text(0).isEmpty()) {
        return;
    }
    // Column 5 (canton) is shown but not copied.
    intAuswahl = 1;
    strName = text(0);
    strVorname = text(1);
    strStrasse = text(2);
    strPLZ = text(3);
    strOrt = text(4);
    strTelefon = text(6);
    strNatel = text(7);
    strEMail = text(8);
    // Ends the modal showing with Accepted, so the caller knows the fields are filled.
    accept();
}

int frmVerwaltungTelefonbuch::RecordCount() const
{
    return m_dataControl->RecordCount();
}

bool frmVerwaltungTelefonbuch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->grid_PhoneBook && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CopyAdressFromPhoneBook(m_dataControl->Position());
            // Returning true consumes the key, so the grid never handles it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
