/*
 * The order-entry window: the operator fills a line grid of 100 rows, a header grid (number,
 * customer, courier, dates, times, terms) and a totals grid, then books the order, stores it as a
 * pre-order, re-stores or cancels a booked one, or prints it. Lines come from the product and
 * extras pickers, from codes or names typed into the grid, or from a loaded order or pre-order;
 * every path ends in BestellungGrid_Change, which recomputes the totals. Typed or pasted
 * quantities, prices, discounts and VAT rates are checked in the grid's BeforeEndEdit. A row
 * counts as a line exactly when its currency cell holds text. Before anything replaces the order
 * shown, DarfVerwerfen asks through m_verwerfen whether unsaved changes may go.
 */
#include "app/orders/frmAuftragswesenAuftragserfassung.h"

#include "ui_frmAuftragswesenAuftragserfassung.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/OrderEntrySearch.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/masterdata/modVerwaltungTelefonbuch.h"
#include "app/orders/ArtikelSuche.h"
#include "app/orders/BestellTabellen.h"
#include "app/orders/BestellungDruck.h"
#include "app/orders/BestellungRechnung.h"
#include "app/orders/KundeFolgen.h"
#include "app/orders/KundeSchnellerfassung.h"
#include "app/orders/RabattBestellung.h"
#include "app/orders/StammdatenFolgen.h"
#include "app/orders/VerwerfenFrage.h"
#include "app/orders/VorbestellungPruefung.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "control/CCells.h"
#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRow.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/QPainterDeviceContext.h"
#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"
#include "platform/util/TimeOfDay.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The line grid is kept at exactly this many rows: the mask reset and the delete handler set the
// count back to it after rows were removed.
constexpr int kZeilen = 100;
// Upper bound of a quantity typed into a line, as the refusal message states (0 to 1000).
constexpr double kHoechsteMenge = 1000;
constexpr qint32 kRot = 0x0000FF; // COLORREF: blue, green, red
constexpr qint32 kHellgrau = 0xE0E0E0;
constexpr qint32 kWeiss = 0xFFFFFF;
// Written as the VAT cell's fore colour for a rate that is one of the known ones; compared with
// ForeColor() so the cell is only written when it changes.
constexpr qint32 kKeineFarbe = -1;

// Shown in the customer and courier cells of a cancelled order; the courier and customer
// followers, the courier default and the mask reset test for this text.
const QString kGeloescht = QStringLiteral("gelöscht");

// Makes a grid from its definition, kept in the control's readable property-bag text, filling its frame;
// the grid takes the object name of the definition.
tabulon::CTabulonCtrl* MakeGrid(QWidget* frame, const QString& name)
{
    // Definitions come from the Qt resources, as ":/grids/" plus the grid's name plus ".tbl".
    QFile file(QStringLiteral(":/grids/") + name + QStringLiteral(".tbl"));
    std::optional<tabulon::PropertyBag> bag;
    // Starts as "missing" so a file that cannot be opened is reported with that reason; fromText
    // sets the text when parsing fails.
    QString error = QStringLiteral("missing");
    if (file.open(QIODevice::ReadOnly)) {
        bag = tabulon::PropertyBag::fromText(QString::fromUtf8(file.readAll()), &error);
    }
    if (!bag) {
        qWarning("grid definition %s: %s", qPrintable(name), qPrintable(error));
    }
    // Without a definition the grid is still made, with no bag, so the window opens and only the
    // warning tells.
    auto* grid = new tabulon::CTabulonCtrl(frame, bag ? &*bag : nullptr);
    grid->setObjectName(name);
    // The grid covers the whole frame, so the frame's tooltip moves to the grid.
    grid->setToolTip(frame->toolTip());
    frame->setToolTip(QString());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

// The number the next stored order gets, as storing it will take it.
qint32 NextTrxNr()
{
    // The number from GetNewTrxNr when it gives one, else the last number plus one: a last number
    // of 4711 shows 4712.
    return orders::GetNewTrxNr().value_or(orders::GetLastTrxNr() + 1);
}

QString RateText(double rate)
{
    // Formatted in the current locale with up to 6 significant digits, so 7.7 shows as "7.7%" (or
    // "7,7%") and 8.0 as "8%".
    return QLocale().toString(rate, 'g', 6) + QLatin1Char('%');
}

// Digits only: what the telephone and order-number fields keep of a typed or pasted text.
void KeepDigits(QLineEdit* field)
{
    const QString text = field->text();
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (digits != text) {
        // The cursor moves left by the number of characters dropped, never below 0: "12a3" with
        // the cursor at 4 becomes "123" with the cursor at 3.
        const int cursor = field->cursorPosition() - int(text.size() - digits.size());
        field->setText(digits);
        field->setCursorPosition(std::max(0, cursor));
    }
}

// The telephone search field: digits, and a "+" in front for a number in international form.
void KeepTelefonZeichen(QLineEdit* field)
{
    const QString text = field->text();
    QString kept;
    for (const QChar c : text) {
        // A "+" is kept only while nothing is kept yet: "+41+7" becomes "+417", "4+1" becomes
        // "41".
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c == QLatin1Char('+') && kept.isEmpty())) {
            kept += c;
        }
    }
    if (kept != text) {
        const int cursor = field->cursorPosition() - int(text.size() - kept.size());
        field->setText(kept);
        field->setCursorPosition(std::max(0, cursor));
    }
}

// The customer's number as a search for it shows it: the telephone number, else the mobile number, in
// digits as the customers are stored and found under.
QString KundenTelefon(qint32 kundenID)
{
    const QString telefon = masterdata::GetKundeTelefon(kundenID);
    // When the national form gives nothing, the stored text reduced to its digits is used instead.
    const QString national = core::NationalTelefonNummer(telefon);
    if (!national.isEmpty()) {
        return national;
    }
    QString digits;
    for (const QChar c : telefon) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    return digits;
}

} // namespace

frmAuftragswesenAuftragserfassung::frmAuftragswesenAuftragserfassung(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuftragswesenAuftragserfassung>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // Size: the main window's height less 1700 twips, 15000 twips wide.
    int height = 700;
    if (frmMDI* mdi = frmMDI::instance()) {
        // At least 700 pixels high; the main window's height less 1700 twips when that is more.
        height = std::max(height, mdi->height() - forms::TwipsToPixels(1700));
    }
    resize(forms::TwipsToPixels(15000), height);

    // The grids are made first: ResolveColumns, WriteLabels, HeaderDefaults and every cell access
    // below read them.
    m_BestellungGrid = MakeGrid(ui->frame_BestellungGrid, QStringLiteral("BestellungGrid"));
    m_BestellungDetailsGrid =
        MakeGrid(ui->frame_BestellungDetailsGrid, QStringLiteral("BestellungDetailsGrid"));
    m_BestellungTotalGrid = MakeGrid(ui->frame_BestellungTotalGrid, QStringLiteral("BestellungTotalGrid"));

    // Applied here for the first view and again at every mask reset, reading the current settings
    // and rights each time.
    ApplyVerwaltungRights();

    // Both quantity lists hold the texts 1 to 100; StepQuantity finds its next entry by this text.
    for (QComboBox* combo : {ui->combo_ProduktAnzahl, ui->combo_ExtraAnzahl}) {
        for (int n = 1; n <= 100; ++n) {
            combo->addItem(QString::number(n));
        }
        combo->setCurrentIndex(0);
    }

    // The column indexes must be known before any line cell is written; every later cell access
    // goes through the lngCol fields.
    ResolveColumns();
    SettingUpBestellungDetailGrid();
    WriteLabels();

    // Each picker reads through its own data control on the main connection; StammdatenFolgen gets
    // both to refresh them when master data changes.
    DataControlProdukte = new forms::DataControl(this);
    DataControlProdukte->setObjectName(QStringLiteral("DataControlProdukte"));
    DataControlProdukte->SetConnection(core::MainConnection);
    ui->ProdukteGrid->SetDataControl(DataControlProdukte);
    DataControlExtras = new forms::DataControl(this);
    DataControlExtras->setObjectName(QStringLiteral("DataControlExtras"));
    DataControlExtras->SetConnection(core::MainConnection);
    ui->ExtrasGrid->SetDataControl(DataControlExtras);
    FormatGridProdukte();
    FormatGridExtras();
    // A change of the chosen category tab reloads the product list through TabStripArtikel_Click.
    m_folgen = new orders::StammdatenFolgen(
        ui->TabStripArtikel, DataControlProdukte, DataControlExtras, [this] { TabStripArtikel_Click(); },
        this);
    // A cancelled order shows its courier as deleted; that one stays.
    m_folgen->KurierFolgen([this] { return Header(2, 1).toString() == kGeloescht ? -1 : lngKurierID; },
                           [this](qint32 id, const QString& code) { SetKurier(id, code); });
    // The customer follower gets -1 when no customer is shown or the order is cancelled, else the
    // shown customer; its callback puts a changed address into the address box.
    orders::KundeFolgen(
        this,
        [this] {
            const QString kunde = Header(1, 1).toString();
            return kunde.isEmpty() || kunde == kGeloescht ? -1 : lngKundenID;
        },
        [this](const QString& adresse) { ui->txt_KundenAdresse->setPlainText(adresse); });

    // Fills the value cells 1, 3 and 5 of the header next to the labels WriteLabels put in columns
    // 0, 2 and 4.
    HeaderDefaults();

    for (int n = 1; n <= 10; ++n) {
        ui->combo_PreisGruppe->addItem(QStringLiteral("Gruppe %1").arg(n));
    }
    ui->combo_PreisGruppe->setCurrentIndex(0);

    // The first VAT button is labelled with the rate of VAT code 2, 0 when that code has none; the
    // other two show the two rates of the settings.
    ui->cmdMWStSatz0->setText(RateText(core::GetMWStSatz(2).value_or(0)));
    ui->cmdMWStSatz1->setText(RateText(core::SystemEinstellungen.dbl_MWStSatz1));
    ui->cmdMWStSatz3->setText(RateText(core::SystemEinstellungen.dbl_MWStSatz3));

    ConnectLineGrid();
    ConnectHeaderGrids();
    ConnectCommands();

    // The shared popup menu acts on this window for its courier, terms and delete commands until
    // the destructor or another window changes that.
    forms::Instance<orders::frmPopUpMenu>()->SetBestellungZiel(this);

    // The categories are there when the window opens, so the first product can be picked at once.
    combo_PreisGruppe_Click();
    // The mask reset after the pickers are filled starts the order empty in the first row with the
    // next number.
    ClearBestellungMaske();
    ClearMaskSchnellsuche();
}

frmAuftragswesenAuftragserfassung::~frmAuftragswesenAuftragserfassung()
{
    // The grids go with the window; their focus leaving must not reach it any more.
    disconnect(m_focusConnection);
    // The popup outlives this window; it is cleared only while it still points here, so another
    // window that took it keeps it.
    if (orders::frmPopUpMenu* popup = forms::Existing<orders::frmPopUpMenu>();
        popup && popup->BestellungZiel() == this) {
        popup->SetBestellungZiel(nullptr);
    }
}

tabulon::CTabulonCtrl* frmAuftragswesenAuftragserfassung::BestellungGrid() const
{
    return m_BestellungGrid;
}

tabulon::CTabulonCtrl* frmAuftragswesenAuftragserfassung::BestellungDetailsGrid() const
{
    return m_BestellungDetailsGrid;
}

tabulon::CTabulonCtrl* frmAuftragswesenAuftragserfassung::BestellungTotalGrid() const
{
    return m_BestellungTotalGrid;
}

// ---------------------------------------------------------------------------------------------------
// Load

void frmAuftragswesenAuftragserfassung::ResolveColumns()
{
    // Each column is found by its name in the grid definition; all later reads and writes of a
    // line use these indexes.
    const tabulon::CColumns& columns = m_BestellungGrid->ColumnSet();
    lngColKurzzeichen = columns.GetColWithName(QStringLiteral("Kurzzeichen"));
    lngColAnzahl = columns.GetColWithName(QStringLiteral("Anzahl"));
    lngColAnzahlIntern = columns.GetColWithName(QStringLiteral("AnzahlIntern"));
    lngColEinheit = columns.GetColWithName(QStringLiteral("Einheit"));
    lngColEinheitAnzahl = columns.GetColWithName(QStringLiteral("EinheitAnzahl"));
    lngColBezeichnung = columns.GetColWithName(QStringLiteral("Bezeichnung"));
    lngColCcy = columns.GetColWithName(QStringLiteral("Ccy"));
    lngColPreis = columns.GetColWithName(QStringLiteral("Preis"));
    lngColRabatt = columns.GetColWithName(QStringLiteral("Rabatt"));
    lngColMWSt = columns.GetColWithName(QStringLiteral("MWSt"));
    lngColPreisOhneMWSt = columns.GetColWithName(QStringLiteral("PreisOhneMWSt"));
    lngColProduktID = columns.GetColWithName(QStringLiteral("ProduktID"));
    lngColIsProdukt = columns.GetColWithName(QStringLiteral("IsProdukt"));
    lngColExtraID = columns.GetColWithName(QStringLiteral("ExtraID"));
}

void frmAuftragswesenAuftragserfassung::WriteLabels()
{
    const tabulon::CCells& header = m_BestellungDetailsGrid->CellSet();
    // Indexed [row][column]: each label goes to column 0, 2 or 4 and its value sits in the next
    // column, so "Kurier" is at (2,0) and the courier code at (2,1).
    const char* const labels[3][3] = {{"Auftrags-Nr", "Datum", "MWSt-Nr."},
                                      {"Kunden-Nr", "Bestellzeit", "Konditionen"},
                                      {"Kurier", "Lieferzeit ca.", "Lieferung"}};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            header.Item(row, column * 2).SetValue(QString::fromUtf8(labels[row][column]));
        }
    }

    // Totals grid: column 0 label, column 1 currency, column 2 amount; rows net, VAT at rate 1,
    // VAT at rate 3, total. CalculateTotalBestellung and BestellungAusMaske use column 2 in this
    // row order.
    const tabulon::CCells& totals = m_BestellungTotalGrid->CellSet();
    totals.Item(0, 0).SetValue(QStringLiteral("Summe"));
    totals.Item(1, 0).SetValue(QStringLiteral("MWSt: ") + RateText(core::SystemEinstellungen.dbl_MWStSatz1));
    totals.Item(2, 0).SetValue(QStringLiteral("MWSt: ") + RateText(core::SystemEinstellungen.dbl_MWStSatz3));
    totals.Item(3, 0).SetValue(QStringLiteral("Total"));
    for (int row = 0; row < 4; ++row) {
        totals.Item(row, 1).SetValue(core::SystemEinstellungen.txt_Currency);
    }

    const tabulon::CColumns& columns = m_BestellungGrid->ColumnSet();
    const std::pair<const char*, const char*> headings[] = {
        {"Kurzzeichen", "Kurzzeichen"}, {"Anzahl", "Mg"}, {"Einheit", "Einheit"},
        {"Bezeichnung", "Bezeichnung"}, {"Ccy", "W"},     {"Preis", "Preis"},
        {"Rabatt", "Rabatt"},           {"MWSt", "MWSt"}};
    // Headings are set by column name, so they do not depend on the indexes resolved above.
    for (const auto& [name, heading] : headings) {
        columns.Item(columns.GetColWithName(QLatin1String(name))).SetHeading(QLatin1String(heading));
    }
}

void frmAuftragswesenAuftragserfassung::HeaderDefaults()
{
    SetHeader(0, 1, NextTrxNr());
    SetHeader(1, 1, QString());
    SetHeader(2, 1, masterdata::GetDefaultKurier());
    // The courier id is taken from the shown default code, so the shown courier and lngKurierID
    // agree.
    lngKurierID = masterdata::GetKurierID(Header(2, 1).toString());
    // The order date as dd/MMM/yyyy; BestellungAusMaske reads it back through core::ToDate.
    SetHeader(0, 3, util::FormatGermanDate(util::Now().date(), u"dd/MMM/yyyy"));
    SetHeader(1, 3, QString());
    SetHeader(2, 3, QString());
    SetHeader(0, 5, core::SystemEinstellungen.txt_VATNummer);
    // The payment terms start as "Bar"; the mask reset sets them again.
    SetHeader(1, 5, QStringLiteral("Bar"));
    SetHeader(2, 5, QString());
}

void frmAuftragswesenAuftragserfassung::SettingUpBestellungDetailGrid()
{
    tabulon::CTabulonCtrl* lines = m_BestellungGrid;
    // The caller's redraw state is restored afterwards, not forced on.
    const bool redraw = lines->redraw();
    lines->setRedraw(false);
    const qint32 count = lines->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        // Alternating bands: even rows light grey, odd rows white; redone after rows are removed
        // so the bands follow the new row order.
        lines->RowSet().Item(row).SetBackColor(row % 2 == 0 ? kHellgrau : kWeiss);
    }
    lines->setRedraw(redraw);

    const tabulon::CColumns& header = m_BestellungDetailsGrid->ColumnSet();
    for (int column : {0, 2, 4}) {
        // The label columns get back colour 0 with white text.
        header.Item(column).SetBackColor(0);
        header.Item(column).SetForeColor(kWeiss);
    }
    // The value cells the operator cannot edit (number, customer, order date, order time, VAT
    // number) are grey; courier, delivery time, delivery date and terms stay as the definition has
    // them.
    for (const auto& [row, column] : {std::pair{0, 1}, {1, 1}, {0, 3}, {1, 3}, {0, 5}}) {
        m_BestellungDetailsGrid->CellSet().Item(row, column).SetBackColor(kHellgrau);
    }
}

// ---------------------------------------------------------------------------------------------------
// Cells

QVariant frmAuftragswesenAuftragserfassung::Cell(int row, int column) const
{
    return m_BestellungGrid->CellSet().Item(row, column).Value();
}

double frmAuftragswesenAuftragserfassung::Number(int row, int column) const
{
    // An empty or non-numeric cell reads as 0, so empty rows give 0 amounts wherever they are
    // summed.
    return Cell(row, column).toDouble();
}

QString frmAuftragswesenAuftragserfassung::Text(int row, int column) const
{
    return Cell(row, column).toString();
}

void frmAuftragswesenAuftragserfassung::SetCell(int row, int column, const QVariant& value) const
{
    m_BestellungGrid->CellSet().Item(row, column).SetValue(value);
}

QVariant frmAuftragswesenAuftragserfassung::Header(int row, int column) const
{
    return m_BestellungDetailsGrid->CellSet().Item(row, column).Value();
}

void frmAuftragswesenAuftragserfassung::SetHeader(int row, int column, const QVariant& value) const
{
    m_BestellungDetailsGrid->CellSet().Item(row, column).SetValue(value);
}

// An empty row: no currency, so IsFree holds; unit count 1 and ids 0. BlankLine differs in marking
// a row with IsProdukt -1 for removal.
void frmAuftragswesenAuftragserfassung::WriteEmptyLine(int row) const
{
    SetCell(row, lngColKurzzeichen, QString());
    SetCell(row, lngColAnzahl, 0);
    SetCell(row, lngColAnzahlIntern, 0);
    SetCell(row, lngColEinheit, QString());
    SetCell(row, lngColEinheitAnzahl, 1);
    SetCell(row, lngColBezeichnung, QString());
    SetCell(row, lngColCcy, QString());
    SetCell(row, lngColPreisOhneMWSt, 0);
    SetCell(row, lngColMWSt, 0);
    SetCell(row, lngColPreis, 0);
    SetCell(row, lngColRabatt, 0);
    SetCell(row, lngColProduktID, 0);
    SetCell(row, lngColIsProdukt, 0);
    SetCell(row, lngColExtraID, 0);
}

bool frmAuftragswesenAuftragserfassung::IsFree(int row) const
{
    // A row holds a line exactly when its currency cell has text; FillLine writes that text, so a
    // code or name typed without a found article leaves the row free.
    return Text(row, lngColCcy).isEmpty();
}

int frmAuftragswesenAuftragserfassung::FirstFreeRow() const
{
    // The first free row from the top, or -1 when all rows hold lines.
    const qint32 count = m_BestellungGrid->RowSet().Count();
    for (int row = 0; row < count; ++row) {
        if (IsFree(row)) {
            return row;
        }
    }
    return -1;
}

void frmAuftragswesenAuftragserfassung::RefuseZuVielePositionen() const
{
    forms::Message(QStringLiteral("Bestellung"), orders::ZuVielePositionenText());
}

// ---------------------------------------------------------------------------------------------------
// Mask reset and totals

void frmAuftragswesenAuftragserfassung::ClearBestellungMaske()
{
    tabulon::CTabulonCtrl* lines = m_BestellungGrid;
    lines->setRedraw(false);
    // Rows beyond the hundredth go through the delete handler, which lets them go while the guard is up.
    m_deleting = true;
    // Brings the count back to 100 after rows were removed elsewhere (RemoveBestellZeile, the
    // delete handler).
    lines->RowSet().SetCount(kZeilen);
    m_deleting = false;
    const qint32 count = lines->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        // Every row is rewritten, also those already empty, so no value of the last order stays in
        // a hidden column.
        WriteEmptyLine(row);
    }
    // With all names cleared, rows raised for long names go back to the standard height.
    FitZeilenHoehen();
    // The next order begins in the first row, shown, with the current cell there, wherever the last one
    // left the grid.
    lines->CurCell().AbortEdit();
    lines->CurCell().SetRow(0);
    lines->CurCell().SetColumn(lngColKurzzeichen);
    lines->CellSet().Item(0, lngColKurzzeichen).MakeVisible();
    lines->setRedraw(true);

    // The four amounts are zeroed directly; no recalculation is needed for an empty grid.
    for (int row = 0; row < 4; ++row) {
        m_BestellungTotalGrid->CellSet().Item(row, 2).SetValue(0.0);
    }
    // The tooltip naming VAT at other rates belongs to the last order.
    m_BestellungTotalGrid->setToolTip(QString());

    ui->txt_KundenAdresse->clear();
    ui->txt_KundenAdresse->setVisible(false);
    ui->box_SchnellerfassungKunde->setVisible(false);
    // The telephone field belongs to the order shown: a cleared form shows no caller's number.
    ZeigeTelefon(QString());
    // The discard check forgets the loaded order, so the cleared mask counts as a new order.
    m_verwerfen.Vergessen();

    // The next number is read again: orders stored since the window opened move it on.
    SetHeader(0, 1, NextTrxNr());
    for (const auto& [row, column] : {std::pair{1, 1}, {0, 3}, {1, 3}, {2, 3}, {2, 5}}) {
        SetHeader(row, column, QString());
    }
    SetHeader(1, 5, QStringLiteral("Bar"));
    // Neither a pre-order nor a web order any more: cmdSave tests m_vorbestellung > 0, and
    // BestellungAusMaske passes m_webBestellung on.
    m_vorbestellung = 0;
    m_webBestellung = 0;
    // A new order without a courier takes the default one, also a courier created since the window opened.
    if (const QString kurier = Header(2, 1).toString(); kurier == kGeloescht || kurier.trimmed().isEmpty()) {
        SetHeader(2, 1, masterdata::GetDefaultKurier());
        lngKurierID = masterdata::GetKurierID(Header(2, 1).toString());
    }

    // Until a customer is shown (SetButtonsForCustomer) or a booked order loaded (ShowBestellung),
    // only the quick capture is available.
    ui->cmdKundeSchnellerfassung->setEnabled(true);
    for (QPushButton* button : {ui->cmdKundeEditierung, ui->cmdSave, ui->cmdPrint, ui->cmdVerwaltungSave,
                                ui->cmdVerwaltungDelete}) {
        button->setEnabled(false);
    }
    ApplyVerwaltungRights();
}

void frmAuftragswesenAuftragserfassung::CalculateTotalBestellung()
{
    const double satz1 = core::SystemEinstellungen.dbl_MWStSatz1;
    const double satz3 = core::SystemEinstellungen.dbl_MWStSatz3;
    // Every row goes into the list, free ones included; BerechneTotals gets the four amounts of
    // each row.
    QList<orders::TotalZeile> zeilen;
    const qint32 count = m_BestellungGrid->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        const orders::TotalZeile zeile{Number(row, lngColPreis), Number(row, lngColRabatt),
                                       Number(row, lngColMWSt), Number(row, lngColPreisOhneMWSt)};
        zeilen << zeile;
        if (!IsFree(row)) {
            // A rate that is neither of the two settings (an order stored under old rates, a rate typed
            // into the line) is marked, so its VAT is not silently left out of the two VAT rows.
            const bool fremd = !orders::GleicherSatz(zeile.mwstSatz, satz1) &&
                               !orders::GleicherSatz(zeile.mwstSatz, satz3) &&
                               !orders::GleicherSatz(zeile.mwstSatz, 0);
            // Written only when it changes: each write paints the cell again.
            const tabulon::Cell satz = m_BestellungGrid->CellSet().Item(row, lngColMWSt);
            if (const qint32 farbe = fremd ? kRot : kKeineFarbe; satz.ForeColor() != farbe) {
                satz.SetForeColor(farbe);
            }
        }
    }
    // Every change of a line ends here, so the quantity format and the row heights are refitted
    // with the totals.
    FitAnzahlFormat();
    FitZeilenHoehen();
    // BerechneTotals splits VAT into the two rates of the settings and everything else (andere).
    const orders::Totals totals = orders::BerechneTotals(zeilen, satz1, satz3);
    const tabulon::CCells& cells = m_BestellungTotalGrid->CellSet();
    cells.Item(0, 2).SetValue(totals.netto);
    cells.Item(1, 2).SetValue(totals.mwst1);
    cells.Item(2, 2).SetValue(totals.mwst3);
    cells.Item(3, 2).SetValue(totals.total);
    // VAT at other rates shows in no totals row, only in this tooltip, e.g. "MWSt zu anderen
    // Sätzen: 1.23 CHF"; with none the tooltip is empty.
    m_BestellungTotalGrid->setToolTip(totals.andere != 0 ? QStringLiteral("MWSt zu anderen Sätzen: %1 %2")
                                                               .arg(QString::number(totals.andere, 'f', 2),
                                                                    core::SystemEinstellungen.txt_Currency)
                                                         : QString());
}

void frmAuftragswesenAuftragserfassung::FitAnzahlFormat()
{
    // The grid's number pictures have a fixed number of decimals, so the quantity column gets as many as
    // the order's quantities need: 1.5 pieces show as billed, not as "2"; whole pieces stay whole.
    constexpr int kMaxDecimals = 3;
    int decimals = 0;
    const qint32 count = m_BestellungGrid->RowSet().Count();
    for (qint32 row = 0; row < count && decimals < kMaxDecimals; ++row) {
        if (IsFree(row)) {
            continue;
        }
        // Each quantity is written with 3 decimals and trailing zeros cut: 1.5 gives "1.500", then
        // "1.5", so 1 decimal; 2 gives "2.000", then "2.", so 0; 0.125 keeps 3 and ends the loop.
        QString text = QString::number(std::fabs(Number(row, lngColAnzahl)), 'f', kMaxDecimals);
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        decimals = std::max(decimals, point < 0 ? 0 : int(text.size() - point - 1));
    }
    // The grid's picture: "b0" for whole numbers, "b0.0", "b0.00" or "b0.000" otherwise; written
    // only when it differs, since each write repaints.
    const QString format =
        decimals == 0 ? QStringLiteral("b0") : QStringLiteral("b0.") + QString(decimals, QLatin1Char('0'));
    const tabulon::Column column = m_BestellungGrid->ColumnSet().Item(lngColAnzahl);
    if (column.Format() != format) {
        column.SetFormat(format);
    }
}

void frmAuftragswesenAuftragserfassung::FitZeilenHoehen()
{
    // A name wider than its column is shown whole: its row grows, and the grid breaks the name at words
    // over as many lines as it needs (the cell's text area is the column less 6 pixels of margin).
    tabulon::CTabulonCtrl* lines = m_BestellungGrid;
    // The column width is held in twips; it is turned into pixels and the 6-pixel margin taken
    // off.
    const int width = forms::TwipsToPixels(int(lines->ColumnSet().Item(lngColBezeichnung).Width())) - 6;
    const QFontMetrics metrics(tabulon::ToQFont(tabulon::LogFontOf(lines->stockFont())));
    bool hoch = false;
    const qint32 count = lines->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        const QString name = Text(row, lngColBezeichnung);
        int pixels = 0;
        // A name that fits keeps pixels at 0; a wider one gets the height of its word-wrapped text
        // in a box of unlimited height, plus 2 pixels.
        if (!name.isEmpty() && width > 0 && metrics.horizontalAdvance(name) > width) {
            pixels = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, name).height() + 2;
        }
        // When no row was raised last time, fitting rows need no visit; once a row was raised,
        // every row is checked so a shortened name brings its row back.
        if (pixels == 0 && !m_hoheZeilen) {
            continue;
        }
        hoch = hoch || pixels != 0;
        const tabulon::Row zeile = lines->RowSet().Item(row);
        const int jetzt = forms::TwipsToPixels(int(std::lround(zeile.Height())));
        // The target is the grid's standard row height for a fitting name, the wrapped height
        // otherwise.
        const int soll =
            pixels == 0 ? forms::TwipsToPixels(int(std::lround(lines->RowSet().Height()))) : pixels;
        if (jetzt != soll) {
            // 0 goes back to the standard height; otherwise pixels times 15 as twips, e.g. 34
            // pixels as 510.
            zeile.SetHeight(pixels == 0 ? 0.0F : float(pixels * 15));
        }
    }
    m_hoheZeilen = hoch;
}

void frmAuftragswesenAuftragserfassung::ClearMaskSchnellsuche()
{
    for (QLineEdit* field :
         {ui->txt_KundenTelefonnummer, ui->txt_KundenName, ui->txt_KundenVorname, ui->txt_KundenZusatz,
          ui->txt_KundenStrasse, ui->txt_KundenPLZ, ui->txt_KundenOrt}) {
        field->clear();
    }
}

// ---------------------------------------------------------------------------------------------------
// The line grid

void frmAuftragswesenAuftragserfassung::ConnectLineGrid()
{
    tabulon::CTabulonCtrl* grid = m_BestellungGrid;
    connect(grid, &tabulon::CTabulonCtrl::Change, this,
            [this](qint32 row, qint32 column) { BestellungGrid_Change(row, column); });
    connect(grid, &tabulon::CTabulonCtrl::BeforeEndEdit, this,
            [this](qint32 row, qint32 column, qint32* status) {
                BestellungGrid_BeforeEndEdit(row, column, status);
            });
    connect(grid, &tabulon::CTabulonCtrl::BeforeDeleteRow, this,
            [this](qint32 row, qint32* status) { BestellungGrid_BeforeDeleteRow(row, status); });
    connect(grid, &tabulon::CTabulonCtrl::BeforePaste, this,
            [this](qint32*) { BestellungGrid_BeforePaste(); });
    // The operator cannot insert lines: the order keeps its lines together from the first row. Moving on
    // from the last row of a full order asks for a 101st line, which is refused.
    connect(grid, &tabulon::CTabulonCtrl::BeforeInsertRow, this, [this](qint32, qint32* status) {
        *status = 1;
        if (!m_deleting && FirstFreeRow() < 0) {
            RefuseZuVielePositionen();
        }
    });
    // A double click opens the edit of the name column only; other columns keep the grid's own
    // handling.
    connect(grid, &tabulon::CTabulonCtrl::LfDblClick, this,
            [this](qint16, qint32, qint32 column, qint32, qint32*) {
                if (column == lngColBezeichnung) {
                    m_BestellungGrid->CurCell().SetColumn(column);
                    m_BestellungGrid->CurCell().BeginEdit();
                }
            });
    connect(grid, &tabulon::CTabulonCtrl::PosChange, this,
            [this](qint32, qint32) { m_BestellungGrid->CurCell().EndEdit(); });
    connect(grid, &tabulon::CTabulonCtrl::RtClick, this, [this](qint16, qint32 row, qint32, qint32, qint32*) {
        // The row the menu was opened on is remembered for the menu's delete command.
        lngPopupRow = row;
        auto* popup = forms::Instance<orders::frmPopUpMenu>();
        popup->SetBestellungZiel(this);
        popup->PopUpBestellungLoschen(row, QCursor::pos());
    });
}

void frmAuftragswesenAuftragserfassung::BestellungGrid_Change(int row, int column)
{
    if (column == lngColAnzahl) {
        // The internal quantity follows the quantity for a product line only; an extra line keeps
        // 0.
        SetCell(row, lngColAnzahlIntern, Number(row, lngColIsProdukt) == 1 ? Number(row, lngColAnzahl) : 0.0);
    } else if (column == lngColProduktID || column == lngColKurzzeichen || column == lngColBezeichnung) {
        // intFindMode is reset after each lookup, so the picker's mode set by TakeProductLine (1)
        // or TakeExtraLine (2) holds for that one change only.
        FindArtikelForBestellung(row, column);
        intFindMode = 0;
    } else if (column == lngColExtraID) {
        FindExtraForBestellung(row, column);
        intFindMode = 0;
    } else if (column == lngColPreis || column == lngColMWSt || column == lngColRabatt) {
        // A line priced while its quantity is 0 gets its unit count as quantity.
        if (Number(row, lngColAnzahl) == 0) {
            SetCell(row, lngColAnzahl, Number(row, lngColEinheitAnzahl));
        }
        double preis = Number(row, lngColPreis);
        double rabatt = Number(row, lngColRabatt);
        // Price and discount are rounded in place before the line's amounts are written.
        core::RoundTo5Rappen(preis);
        core::RoundTo5Rappen(rabatt);
        SetLineAmounts(row, preis, rabatt);
    }
    // Any change of the line grid, in any column, recalculates the totals.
    CalculateTotalBestellung();
}

void frmAuftragswesenAuftragserfassung::BestellungGrid_BeforeEndEdit(int row, int column, qint32* status)
{
    if (column == lngColPreis || column == lngColRabatt || column == lngColMWSt) {
        CheckAmountEdit(row, column, status);
        return;
    }
    if (column != lngColAnzahl) {
        return;
    }
    // The edit ends; a refused quantity ends with the old one, so no price stays unscaled.
    const double alt = Number(row, lngColAnzahl);
    const Eingabe eingabe = ReadEingabe(row, column);
    // A refused quantity puts the old value back through KeepCell; an empty text refuses without a
    // message.
    auto refuse = [&](const QString& text) {
        KeepCell(alt, status);
        if (!text.isEmpty()) {
            forms::Message(QStringLiteral("Ungültige Menge"), text, forms::Icon::Critical);
        }
    };
    const QString keineMenge = QStringLiteral("Bitte geben Sie eine Menge von 0 bis 1000 ein.");
    // A text that is no number, a negative quantity and one above 1000 are refused.
    if (!eingabe.wert || *eingabe.wert < 0 || *eingabe.wert > kHoechsteMenge) {
        // Only a text that is no quantity is answered; an emptied editor ends with the old quantity.
        refuse(eingabe.text && !eingabe.text->trimmed().isEmpty() ? keineMenge : QString());
        return;
    }
    const double neu = *eingabe.wert;
    const double preis = Number(row, lngColPreis);
    const double rabatt = Number(row, lngColRabatt);
    std::optional<double> neuerPreis;
    // Quantity 0 makes the line free of charge: price and discount become 0.
    if (neu == 0) {
        neuerPreis = 0;
    } else if (preis == 0 && alt == 0 && !IsFree(row)) {
        // A line that its quantity 0 made free of charge is priced again from its article, not given away.
        neuerPreis = ArtikelPreis(row, neu);
        if (!neuerPreis) {
            refuse(QString());
            return;
        }
    } else if (preis != 0) {
        // The price is scaled from the old quantity to the new one with the line's unit count; a
        // discount above the scaled price, compared in hundredths, refuses the quantity.
        neuerPreis = orders::SkalierterPreis(preis, neu, alt, Number(row, lngColEinheitAnzahl));
        if (orders::Hundredths(rabatt) > orders::Hundredths(*neuerPreis)) {
            refuse(QStringLiteral("Bei dieser Menge ist der Rabatt höher als der Preis der Zeile."));
            return;
        }
    }
    // The typed text is handed to the grid only after all checks passed, so the grid stores the
    // quantity the window read.
    if (!TakeEingabe(eingabe)) {
        refuse(keineMenge);
        return;
    }
    if (neu == 0) {
        SetLineAmounts(row, 0, 0);
    } else if (neuerPreis) {
        SetLineAmounts(row, *neuerPreis, rabatt);
    } else {
        // A price set to 0 by hand stays 0 at any quantity.
        SetCell(row, lngColPreis, 0);
        SetCell(row, lngColPreisOhneMWSt, 0);
    }
}

// Shared by the price, discount and VAT columns; the column decides the title and the range of the
// check.
void frmAuftragswesenAuftragserfassung::CheckAmountEdit(int row, int column, qint32* status)
{
    // A price or discount is an amount of 0 or more, and no discount is above its line's price, so no line
    // takes anything off the order's total; a VAT rate is one of 0 to 100 %. Only a line with an article
    // takes any of them: a free row is not stored, so an amount there would count in totals no line
    // shows. A refused value leaves the cell as it was.
    const bool preisSpalte = column == lngColPreis;
    const bool satzSpalte = column == lngColMWSt;
    const double alt = Number(row, column);
    const Eingabe eingabe = ReadEingabe(row, column);
    auto refuse = [&](const QString& text) {
        KeepCell(alt, status);
        if (!text.isEmpty()) {
            forms::Message(satzSpalte    ? QStringLiteral("Ungültige Eingabe")
                           : preisSpalte ? QStringLiteral("Ungültiger Preis")
                                         : QStringLiteral("Ungültiger Rabatt"),
                           text, forms::Icon::Critical);
        }
    };
    if (!eingabe.text && !eingabe.wert) {
        refuse(QString()); // a value the window cannot see is not taken
        return;
    }
    if (eingabe.text && eingabe.text->trimmed().isEmpty()) {
        refuse(QString()); // an emptied editor ends with the old amount
        return;
    }
    // Checked after the empty case, so emptying a cell of a free row is refused without a message.
    if (IsFree(row)) {
        refuse(QStringLiteral("Die Zeile enthält keinen Artikel."));
        return;
    }
    if (satzSpalte) {
        // A rate from 0 to 100 inclusive, accepted only if TakeEingabe can hand it to the grid.
        if (!eingabe.wert || *eingabe.wert < 0 || *eingabe.wert > 100 || !TakeEingabe(eingabe)) {
            refuse(QStringLiteral("Bitte geben Sie einen Mehrwertsteuersatz von 0 bis 100 % ein."));
        }
        return;
    }
    const QString keinBetrag =
        preisSpalte ? QStringLiteral("Kein gültiger Preis.") : QStringLiteral("Kein gültiger Rabatt.");
    // A text that is no amount and a negative amount are refused.
    if (!eingabe.wert || *eingabe.wert < 0) {
        refuse(keinBetrag);
        return;
    }
    // Compared as the line will hold them, rounded to 5 Rappen.
    double preis = preisSpalte ? *eingabe.wert : Number(row, lngColPreis);
    double rabatt = preisSpalte ? Number(row, lngColRabatt) : *eingabe.wert;
    core::RoundTo5Rappen(preis);
    core::RoundTo5Rappen(rabatt);
    // Compared in hundredths so floating-point noise refuses nothing equal: price 5.00 with
    // discount 5.00 is taken, discount 5.05 is refused.
    if (orders::Hundredths(rabatt) > orders::Hundredths(preis)) {
        refuse(preisSpalte ? QStringLiteral("Der Preis ist kleiner als der Rabatt der Zeile.")
                           : QStringLiteral("Der Rabatt ist höher als der Preis der Zeile."));
        return;
    }
    if (!TakeEingabe(eingabe)) {
        refuse(keinBetrag);
    }
}

frmAuftragswesenAuftragserfassung::Eingabe frmAuftragswesenAuftragserfassung::ReadEingabe(int row, int column)
{
    Eingabe eingabe;
    // What the operator typed or pasted decides; the grid would read "abc" as 0 and "1e9" as a number.
    for (QLineEdit* editor : m_BestellungGrid->findChildren<QLineEdit*>()) {
        // The visible line edit inside the grid is its open editor; if several are visible, the
        // last one found is used.
        if (editor->isVisible()) {
            eingabe.editor = editor;
            eingabe.text = editor->text();
        }
    }
    // A pasted field for this cell is used once and removed; its text counts only when no editor
    // is open.
    if (const auto pasted = m_eingefuegt.constFind({row, column}); pasted != m_eingefuegt.constEnd()) {
        if (!eingabe.editor) {
            eingabe.text = pasted.value();
        }
        m_eingefuegt.erase(pasted);
    }
    // With text, the amount is read from it; without, the grid's edit value is taken, so a value
    // can exist without text, which TakeEingabe then leaves to the grid.
    if (eingabe.text) {
        eingabe.wert = orders::ReadAmount(*eingabe.text);
    } else if (const QVariant value = m_BestellungGrid->CurCell().EditValue();
               value.isValid() && !value.isNull()) {
        eingabe.wert = value.toDouble();
    }
    return eingabe;
}

bool frmAuftragswesenAuftragserfassung::TakeEingabe(const Eingabe& eingabe) const
{
    if (!eingabe.text || !eingabe.wert) {
        return true; // the grid's own value
    }
    // The grid reads "," as a thousands sign: it gets the amount with ".", as the window read it.
    const QString text = eingabe.text->trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    // With an editor open, its text is replaced and the grid reads that when the edit ends.
    if (eingabe.editor) {
        eingabe.editor->setText(text);
        return true;
    }
    // A pasted field: into the current cell as a value; into another cell of the line the grid reads the
    // text itself, which gives the same amount only without a ",".
    return m_BestellungGrid->CurCell().SetEditValue(*eingabe.wert) == tabulon::CellStatus::Stored ||
           !eingabe.text->contains(QLatin1Char(','));
}

void frmAuftragswesenAuftragserfassung::KeepCell(double alt, qint32* status) const
{
    // Status 1 ends the edit as refused only when the grid will not take the old value back.
    if (m_BestellungGrid->CurCell().SetEditValue(alt) != tabulon::CellStatus::Stored) {
        *status = 1;
    }
}

std::optional<double> frmAuftragswesenAuftragserfassung::ArtikelPreis(int row, double menge)
{
    try {
        // The line's own product or extra, looked up in the current price group.
        const std::optional<orders::Artikel> artikel =
            Number(row, lngColIsProdukt) == 1
                ? orders::FindProduktByID(Cell(row, lngColProduktID).toInt(), PreisGruppe())
                : orders::FindExtraByID(Cell(row, lngColExtraID).toInt(), PreisGruppe());
        if (!artikel) {
            forms::Message(QStringLiteral("Bestellung"),
                           QStringLiteral("Der Artikel hat in der gewählten Preisgruppe keinen Preis."),
                           forms::Icon::Critical);
            return std::nullopt;
        }
        // The article's price is that of its unit count, as a picked line gets it.
        return orders::SkalierterPreis(artikel->dbl_Preis, menge, artikel->lng_Einheit, artikel->lng_Einheit);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Artikel suchen"),
                       QStringLiteral("Der Artikel konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return std::nullopt;
    }
}

void frmAuftragswesenAuftragserfassung::BestellungGrid_BeforePaste()
{
    // The grid reads a pasted field into a number its own way ("abc" as 0): the edits of the quantity,
    // price, discount and VAT cells read their fields as typed text instead. The fields are cut as the grid
    // cuts them: a TAB moves to the next column, a line end to the next row in the first column.
    m_eingefuegt.clear();
    const QString text = QGuiApplication::clipboard()->text();
    const int firstColumn = m_BestellungGrid->CurCell().Column();
    int row = m_BestellungGrid->CurCell().Row();
    int column = firstColumn;
    const qint32 rows = m_BestellungGrid->RowSet().Count();
    qsizetype start = 0;
    // Runs up to and including the end, so the last field is read; a text ending in a TAB or line
    // end gives a last empty field that is skipped.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\t') && text.at(end) != QLatin1Char('\n')) {
            ++end;
        }
        // Only non-empty fields in existing rows of the four checked columns are kept: "2\t3,5\n4"
        // pasted at quantity in row 5 stores "2" for (5, quantity), "3,5" for the next column if
        // it is checked, and "4" for (6, quantity).
        if (end > start && row < rows &&
            (column == lngColAnzahl || column == lngColPreis || column == lngColRabatt ||
             column == lngColMWSt)) {
            m_eingefuegt.insert({row, column}, text.mid(start, end - start));
        }
        if (end == text.size()) {
            break;
        }
        if (text.at(end) == QLatin1Char('\t')) {
            ++column;
        } else {
            column = firstColumn;
            ++row;
        }
        start = end + 1;
    }
}

void frmAuftragswesenAuftragserfassung::SetLineAmounts(int row, double preis, double rabatt) const
{
    // Every way a line is filled ends here: price, discount and net in whole Rappen, so its VAT is too.
    SetCell(row, lngColPreis, orders::AufRappen(preis));
    SetCell(row, lngColRabatt, orders::AufRappen(rabatt));
    // The net amount uses the VAT rate already in the row, so the rate must be written before this
    // call, as FillLine does.
    SetCell(row, lngColPreisOhneMWSt, orders::PreisOhneMWSt(preis, rabatt, Number(row, lngColMWSt)));
}

void frmAuftragswesenAuftragserfassung::BlankLine(int row) const
{
    SetCell(row, lngColKurzzeichen, QString());
    SetCell(row, lngColEinheit, QString());
    SetCell(row, lngColBezeichnung, QString());
    SetCell(row, lngColCcy, QString());
    for (qint32 column :
         {lngColAnzahl, lngColPreis, lngColRabatt, lngColMWSt, lngColPreisOhneMWSt, lngColProduktID}) {
        SetCell(row, column, 0);
    }
    // IsProdukt -1 marks the row for removal in BestellungGrid_BeforeDeleteRow.
    SetCell(row, lngColIsProdukt, -1);
}

void frmAuftragswesenAuftragserfassung::BestellungGrid_BeforeDeleteRow(int row, qint32* status)
{
    // Removals the program makes itself pass unhandled.
    if (m_deleting) {
        return;
    }
    *status = 1;
    tabulon::CTabulonCtrl* lines = m_BestellungGrid;
    const qint32 count = lines->RowSet().Count();
    if (row < 0 || row >= count) {
        return;
    }
    const int art = int(Number(row, lngColIsProdukt));
    lines->setRedraw(false);
    BlankLine(row);
    // A product takes the extras directly below it: with a product in row 3, extras in rows 4 and
    // 5 and a product in row 6, deleting row 3 blanks rows 3 to 5.
    if (art == 1) {
        for (int next = row + 1; next < count && Number(next, lngColIsProdukt) == 0; ++next) {
            BlankLine(next);
        }
    }
    m_deleting = true;
    // Removed from the bottom up, so the indexes of rows not yet visited stay valid.
    for (int r = count - 1; r >= 0; --r) {
        if (Number(r, lngColIsProdukt) == -1) {
            lines->RowSet().Remove(r);
        }
    }
    const qint32 left = lines->RowSet().Count();
    // The count goes back to 100; the rows added at the end are written empty.
    lines->RowSet().SetCount(kZeilen);
    m_deleting = false;
    for (qint32 r = left; r < kZeilen; ++r) {
        WriteEmptyLine(r);
    }
    lines->setRedraw(true);
    CalculateTotalBestellung();
    // The colour bands are redone, since the rows below the deleted ones moved up.
    SettingUpBestellungDetailGrid();
}

// ---------------------------------------------------------------------------------------------------
// Product and extra lookup

int frmAuftragswesenAuftragserfassung::PreisGruppe() const
{
    // Combo index 0 to 9 is price group 1 to 10.
    return ui->combo_PreisGruppe->currentIndex() + 1;
}

void frmAuftragswesenAuftragserfassung::SetPreisGruppe(int gruppe)
{
    // A group out of range or equal to the current one is ignored; a change reloads categories and
    // products as the operator's choice would.
    if (gruppe >= 1 && gruppe <= ui->combo_PreisGruppe->count() && gruppe != PreisGruppe()) {
        ui->combo_PreisGruppe->setCurrentIndex(gruppe - 1);
        combo_PreisGruppe_Click();
    }
}

void frmAuftragswesenAuftragserfassung::SetWebBestellung(qint64 webBestellung)
{
    m_webBestellung = webBestellung;
}

bool frmAuftragswesenAuftragserfassung::FillLine(int row, const orders::Artikel& artikel, bool produkt)
{
    const std::optional<double> satz = core::GetMWStSatz(artikel.lng_MWSt);
    // A VAT code with no rate leaves the row untouched and reports false.
    if (!satz) {
        forms::Message(QStringLiteral("Ungültiger MWSt-Code"),
                       QStringLiteral("Der Artikel \"%1\" hat einen ungültigen MWSt-Code (%2).\n"
                                      "Bitte korrigieren Sie ihn in den Stammdaten.")
                           .arg(artikel.txt_Bezeichnung)
                           .arg(artikel.lng_MWSt),
                       forms::Icon::Critical);
        return false;
    }
    // A product row's identity is written here; an extra's identity is written by the caller or
    // already stands in the row.
    if (produkt) {
        SetCell(row, lngColProduktID, artikel.lng_ID);
        SetCell(row, lngColIsProdukt, 1);
        SetCell(row, lngColExtraID, -1);
        SetCell(row, lngColKurzzeichen, artikel.txt_Kurzzeichen);
        // The quantity starts at the article's unit count.
        SetCell(row, lngColAnzahl, artikel.lng_Einheit);
        SetCell(row, lngColAnzahlIntern, artikel.lng_Einheit);
    } else {
        SetCell(row, lngColAnzahl, artikel.lng_Einheit);
        SetCell(row, lngColAnzahlIntern, 0);
    }
    SetCell(row, lngColEinheit, artikel.txt_Stueckelung);
    SetCell(row, lngColEinheitAnzahl, artikel.lng_Einheit);
    SetCell(row, lngColBezeichnung, artikel.txt_Bezeichnung);
    // The currency makes the row a line from here on (IsFree turns false).
    SetCell(row, lngColCcy, core::SystemEinstellungen.txt_Currency);
    // The rate is written before SetLineAmounts, which computes the net amount from it.
    SetCell(row, lngColMWSt, *satz);
    // An extra keeps the discount its row had, up to its own price.
    SetLineAmounts(row, artikel.dbl_Preis,
                   produkt ? 0.0 : std::min(Number(row, lngColRabatt), artikel.dbl_Preis));
    return true;
}

void frmAuftragswesenAuftragserfassung::RestoreLineText(int row, int column)
{
    // A refused text leaves the row as it was: a free row free again, a line with its own code or name,
    // so the window never shows (and prints) what was not taken.
    if (IsFree(row)) {
        SetCell(row, column, QString());
        return;
    }
    const bool produkt = Number(row, lngColIsProdukt) == 1;
    // A code is shown for products only; an extra has none.
    if (column == lngColKurzzeichen) {
        SetCell(row, column,
                produkt ? masterdata::GetProduktKurzzeichen(Cell(row, lngColProduktID).toInt()) : QString());
    } else if (column == lngColBezeichnung) {
        SetCell(row, column,
                produkt ? masterdata::GetProduktBezeichnung(Cell(row, lngColProduktID).toInt())
                        : masterdata::GetProduktExtraBezeichnung(Cell(row, lngColExtraID).toInt()));
    }
}

void frmAuftragswesenAuftragserfassung::RefuseLookup(int row, int column)
{
    RestoreLineText(row, column);
    forms::Message(QStringLiteral("Artikel suchen"),
                   QStringLiteral("Es wurde kein passender Artikel gefunden."));
}

void frmAuftragswesenAuftragserfassung::TakeTypedExtra(int row, int column, const orders::Artikel& extra)
{
    // A typed extra is taken as the extras list takes it: below a line, for that line's product.
    if (!IsFree(row) && Number(row, lngColIsProdukt) == 1) {
        RestoreLineText(row, column);
        forms::Message(QStringLiteral("Extra"),
                       QStringLiteral("Ein Extra kann nicht über ein Produkt geschrieben werden."));
        return;
    }
    // Row 0, or a free row above, gives the extra no product to belong to.
    if (row == 0 || IsFree(row - 1)) {
        RestoreLineText(row, column);
        forms::Message(QStringLiteral("Extra"), QStringLiteral("Wählen Sie zuerst ein Produkt."));
        return;
    }
    if (!FillLine(row, extra, false)) {
        RestoreLineText(row, column);
        return;
    }
    // The extra takes the product id of the line above and IsProdukt 0, so deleting that product
    // also removes it.
    SetCell(row, lngColProduktID, Cell(row - 1, lngColProduktID).toInt());
    SetCell(row, lngColIsProdukt, 0);
    SetCell(row, lngColExtraID, extra.lng_ID);
    SetCell(row, lngColKurzzeichen, QString());
}

// Reads a picker's list; nothing is chosen until the operator presses an entry. A failed read is said
// and leaves the list empty.
void frmAuftragswesenAuftragserfassung::FillPicker(forms::DataControl* control, const QString& statement,
                                                   const QVariantList& values, const QString& title,
                                                   const QString& failure)
{
    try {
        control->SetRecordSource(statement, values);
        // Move(-1) leaves no row current: the first press on an entry changes the position, which
        // picks it (see ConnectCommands).
        control->Refresh();
        control->Move(-1);
    } catch (const db::Error& error) {
        forms::Message(title, failure + QStringLiteral("\n\n") + error.text(), forms::Icon::Critical);
    }
}

void frmAuftragswesenAuftragserfassung::LoadExtrasOf(qint32 produktID)
{
    FillPicker(DataControlExtras, orders::ExtrasListeStatement(), {produktID}, QStringLiteral("Extras"),
               QStringLiteral("Die Extras konnten nicht gelesen werden."));
    FormatGridExtras();
}

void frmAuftragswesenAuftragserfassung::FindArtikelForBestellung(int row, int column)
{
    if (column != lngColProduktID && column != lngColKurzzeichen && column != lngColBezeichnung) {
        return;
    }
    const int gruppe = PreisGruppe();
    try {
        // intFindMode 0 (typed) tries products, then extras; 1 (product picker) tries products
        // only; 2 (extras picker) skips products.
        if (intFindMode == 0 || intFindMode == 1) {
            std::optional<orders::Artikel> produkt;
            if (column == lngColProduktID) {
                produkt = orders::FindProduktByID(Cell(row, column).toInt(), gruppe);
            } else if (column == lngColKurzzeichen) {
                produkt = orders::FindProduktByKurzzeichen(Text(row, column), gruppe);
            } else {
                produkt = orders::FindProduktByName(Text(row, column), gruppe);
            }
            // A found product fills the line and lists its extras; a product with an invalid VAT
            // code puts back the row's old text.
            if (produkt) {
                if (FillLine(row, *produkt, true)) {
                    LoadExtrasOf(produkt->lng_ID);
                } else {
                    RestoreLineText(row, column);
                }
                return;
            }
            // From the product picker a product not found ends here silently; TakeProductLine then
            // finds the row free and empties it.
            if (intFindMode == 1) {
                return;
            }
        }
        // An extra by its id or the beginning of its name; a short code names no extra.
        if (column == lngColProduktID) {
            // The extra is looked up by the row's extra-id column, whichever column changed.
            const std::optional<orders::Artikel> extra =
                orders::FindExtraByID(Cell(row, lngColExtraID).toInt(), gruppe);
            // An extra belongs to the filled line above it.
            if (extra && row > 0 && !IsFree(row - 1)) {
                // A failed fill of a free row clears the changed cell.
                if (!FillLine(row, *extra, false) && IsFree(row)) {
                    SetCell(row, column, QString());
                }
                return;
            }
        } else if (column == lngColBezeichnung) {
            if (const std::optional<orders::Artikel> extra =
                    orders::FindExtraByName(Text(row, column), gruppe)) {
                TakeTypedExtra(row, column, *extra);
                return;
            }
        }
        // Only a typed change is answered: an emptied cell gets its text back silently, any other
        // text not found gets a message.
        if (intFindMode == 0) {
            if (Text(row, column).trimmed().isEmpty()) {
                RestoreLineText(row, column);
            } else {
                RefuseLookup(row, column);
            }
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Artikel suchen"),
                       QStringLiteral("Der Artikel konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

void frmAuftragswesenAuftragserfassung::FindExtraForBestellung(int row, int column)
{
    if (column != lngColExtraID) {
        return;
    }
    try {
        // Always by the extra's id and the current price group, never by its name.
        const std::optional<orders::Artikel> extra =
            orders::FindExtraByID(Cell(row, lngColExtraID).toInt(), PreisGruppe());
        // An extra needs a filled line above; otherwise nothing is written and TakeExtraLine finds
        // the row free.
        if (extra && row > 0 && !IsFree(row - 1)) {
            FillLine(row, *extra, false);
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Artikel suchen"),
                       QStringLiteral("Das Extra konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

// ---------------------------------------------------------------------------------------------------
// Header and totals grids

void frmAuftragswesenAuftragserfassung::ConnectHeaderGrids()
{
    tabulon::CTabulonCtrl* header = m_BestellungDetailsGrid;
    connect(header, &tabulon::CTabulonCtrl::BeforeBeginEdit, this,
            [this](qint32 row, qint32 column, qint32* status) {
                BestellungDetailsGrid_BeforeBeginEdit(row, column, status);
            });
    connect(header, &tabulon::CTabulonCtrl::BeforeEndEdit, this,
            [this](qint32 row, qint32 column, qint32* status) {
                BestellungDetailsGrid_BeforeEndEdit(row, column, status);
            });
    connect(header, &tabulon::CTabulonCtrl::LfDblClick, this,
            [this](qint16, qint32 row, qint32 column, qint32, qint32*) {
                BestellungDetailsGrid_LfDblClick(row, column);
            });
    connect(header, &tabulon::CTabulonCtrl::PosChange, this,
            [this](qint32, qint32) { m_BestellungDetailsGrid->CurCell().EndEdit(); });
    connect(header, &tabulon::CTabulonCtrl::RtClick, this,
            [this](qint16, qint32 row, qint32 column, qint32, qint32*) {
                auto* popup = forms::Instance<orders::frmPopUpMenu>();
                popup->SetBestellungZiel(this);
                // A right click offers choices only on the terms cell (1,5) and the courier cell
                // (2,1).
                if (row == 1 && column == 5) {
                    popup->PopUpKonditionen(QCursor::pos());
                } else if (row == 2 && column == 1) {
                    popup->PopUpKurier(QCursor::pos());
                }
            });

    tabulon::CTabulonCtrl* totals = m_BestellungTotalGrid;
    connect(totals, &tabulon::CTabulonCtrl::BeforeBeginEdit, this,
            [](qint32 row, qint32 column, qint32* status) {
                // Only cells in row 2 or in column 2 may be edited; every other edit is refused.
                if (row != 2 && column != 2) {
                    *status = 1;
                }
            });
    // Both a change and an aborted edit recalculate, which rewrites all four amounts of column 2.
    connect(totals, &tabulon::CTabulonCtrl::Change, this,
            [this](qint32, qint32) { CalculateTotalBestellung(); });
    connect(totals, &tabulon::CTabulonCtrl::AbortEdit, this,
            [this](qint32, qint32) { CalculateTotalBestellung(); });

    // Leaving a grid: an open edit of the lines is abandoned, one of the header is ended.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [](QWidget* widget, QWidget* grid) {
            // Focus on a child of a grid, such as its editor, counts as inside the grid.
            return widget && (widget == grid || grid->isAncestorOf(widget));
        };
        if (inside(old, m_BestellungGrid) && !inside(now, m_BestellungGrid)) {
            m_BestellungGrid->CurCell().AbortEdit();
        }
        if (inside(old, m_BestellungDetailsGrid) && !inside(now, m_BestellungDetailsGrid)) {
            m_BestellungDetailsGrid->CurCell().EndEdit();
        }
    });
}

namespace {

// The header cells the operator fills: courier, delivery time, payment terms, delivery date.
bool IsEditableHeaderCell(int row, int column)
{
    // Courier (2,1), delivery time (2,3), delivery date (2,5) and payment terms (1,5).
    return (row == 2 && (column == 1 || column == 3 || column == 5)) || (row == 1 && column == 5);
}

} // namespace

void frmAuftragswesenAuftragserfassung::BestellungDetailsGrid_BeforeBeginEdit(int row, int column,
                                                                              qint32* status)
{
    if (!IsEditableHeaderCell(row, column)) {
        *status = 1;
    }
}

void frmAuftragswesenAuftragserfassung::BestellungDetailsGrid_LfDblClick(int row, int column)
{
    if (IsEditableHeaderCell(row, column)) {
        m_BestellungDetailsGrid->CurCell().BeginEdit();
    }
}

void frmAuftragswesenAuftragserfassung::BestellungDetailsGrid_BeforeEndEdit(int row, int column,
                                                                            qint32* status)
{
    tabulon::CCurCell& cur = m_BestellungDetailsGrid->CurCell();
    const QString value = cur.EditValue().toString().trimmed();
    if (row == 2 && column == 1) {
        // The courier shown is the courier stored: a typed code sets the courier id too.
        const QString code = value.isEmpty() ? QString() : masterdata::KurierExists(value);
        if (!value.isEmpty() && code.isEmpty()) {
            // An unknown code puts the shown courier back into the editor; the edit ends without a
            // change.
            cur.SetEditValue(Header(2, 1));
            forms::Message(QStringLiteral("Kurier"),
                           QStringLiteral("Dieses Kurier-Kurzzeichen existiert nicht."),
                           forms::Icon::Critical);
            return;
        }
        cur.SetEditValue(code);
        lngKurierID = masterdata::GetKurierID(code);
    } else if (row == 2 && column == 3) {
        if (value.isEmpty()) {
            return;
        }
        const std::optional<QTime> time = util::ParseTimeOfDay(value);
        // An unreadable time refuses the end of the edit with status 1 and says the expected form.
        if (!time) {
            *status = 1;
            forms::Message(QStringLiteral("Lieferzeit"),
                           QStringLiteral("Bitte geben Sie die Lieferzeit als HH:MM ein (00:00 bis 23:59)."),
                           forms::Icon::Critical);
            return;
        }
        // An accepted time is rewritten in the form FormatTimeOfDay gives.
        cur.SetEditValue(util::FormatTimeOfDay(*time));
    } else if (row == 2 && column == 5) {
        if (value.isEmpty()) {
            return;
        }
        const QDate date = core::ToDate(value);
        if (!date.isValid()) {
            *status = 1;
            forms::Message(QStringLiteral("Lieferung"),
                           QStringLiteral("Bitte geben Sie ein Lieferdatum ein."), forms::Icon::Critical);
            return;
        }
        // An accepted date is rewritten in the form FormatDatum gives.
        cur.SetEditValue(core::FormatDatum(date));
    }
}

// ---------------------------------------------------------------------------------------------------
// Pickers

void frmAuftragswesenAuftragserfassung::TabStripArtikel_Click()
{
    // The products of the chosen category, priced in the current price group.
    FillPicker(DataControlProdukte, orders::ProdukteListeStatement(),
               {m_folgen->GewaehlteKategorie(), PreisGruppe()}, QStringLiteral("Produkte"),
               QStringLiteral("Die Produkte konnten nicht gelesen werden."));
    FormatGridProdukte();
}

void frmAuftragswesenAuftragserfassung::combo_PreisGruppe_Click()
{
    // Categories are reloaded first, since the product list reads the chosen one.
    m_folgen->KategorienLaden();
    TabStripArtikel_Click();
}

void frmAuftragswesenAuftragserfassung::FormatGridProdukte()
{
    // Column 0 holds the id: hidden, but the pick reads it with Value(current, 0).
    ui->ProdukteGrid->HideColumn(0);
    ui->ProdukteGrid->SetColumn(1, QStringLiteral("Kurzzeichen"), 3000, Qt::AlignLeft);
}

void frmAuftragswesenAuftragserfassung::FormatGridExtras()
{
    ui->ExtrasGrid->HideColumn(0);
    ui->ExtrasGrid->SetColumn(1, QStringLiteral("Extra"), 3000, Qt::AlignLeft);
}

void frmAuftragswesenAuftragserfassung::ProdukteGrid_Pick()
{
    // -1 means no entry is chosen.
    const int current = DataControlProdukte->Position();
    if (current < 0) {
        return;
    }
    // The product goes into the first free row; with none, it is refused.
    const int f = FirstFreeRow();
    if (f < 0) {
        RefuseZuVielePositionen();
        return;
    }
    const qint32 produktID = DataControlProdukte->Value(current, 0).toInt();
    // A taken line has its product's extras listed already: the lookup that filled it listed them.
    const bool taken = TakeProductLine(f, produktID, DataControlProdukte->Value(current, 1).toString(),
                                       ui->combo_ProduktAnzahl->currentText());
    // The quantity list goes back to 1 after each pick, taken or not.
    ui->combo_ProduktAnzahl->setCurrentIndex(0);
    if (!taken) {
        LoadExtrasOf(produktID);
    }
}

void frmAuftragswesenAuftragserfassung::ExtrasGrid_Pick()
{
    const int current = DataControlExtras->Position();
    if (current < 0) {
        return;
    }
    // An extra needs a product in the first row.
    if (IsFree(0)) {
        forms::Message(QStringLiteral("Extra"), QStringLiteral("Wählen Sie zuerst ein Produkt."));
        return;
    }
    const int f = FirstFreeRow();
    if (f < 0) {
        RefuseZuVielePositionen();
        return;
    }
    // Since row 0 holds a line, f is at least 1; the extra belongs to the line above it in row
    // f-1.
    if (!TakeExtraLine(f, Cell(f - 1, lngColProduktID).toInt(), DataControlExtras->Value(current, 0).toInt(),
                       DataControlExtras->Value(current, 1).toString(),
                       ui->combo_ExtraAnzahl->currentText())) {
        forms::Message(QStringLiteral("Extra"),
                       QStringLiteral("Dieses Extra hat in der gewählten Preisgruppe keinen Preis."));
    }
    ui->combo_ExtraAnzahl->setCurrentIndex(0);
}

bool frmAuftragswesenAuftragserfassung::TakeProductLine(int row, qint32 produktID, const QString& kurzzeichen,
                                                        const QString& anzahl)
{
    // Mode 1 makes the lookup look for the product only.
    intFindMode = 1;
    SetCell(row, lngColProduktID, produktID);
    SetCell(row, lngColIsProdukt, 1);
    SetCell(row, lngColExtraID, -1);
    SetCell(row, lngColKurzzeichen, kurzzeichen);
    // Called directly as if the cell had changed, so the lookup fills the line and the totals are
    // computed.
    BestellungGrid_Change(row, lngColProduktID);
    if (IsFree(row)) {
        WriteEmptyLine(row); // no half line stays behind
        return false;
    }
    // The chosen quantity goes through the grid's editor, so it meets the same check and price
    // scaling as a typed one.
    SetQuantityThroughEditor(row, anzahl);
    // The internal quantity follows the chosen quantity.
    SetCell(row, lngColAnzahlIntern, Number(row, lngColAnzahl));
    return true;
}

bool frmAuftragswesenAuftragserfassung::TakeExtraLine(int row, qint32 produktID, qint32 extraID,
                                                      const QString& bezeichnung, const QString& anzahl)
{
    // Mode 2 makes the lookup skip products.
    intFindMode = 2;
    SetCell(row, lngColProduktID, produktID);
    SetCell(row, lngColIsProdukt, 0);
    SetCell(row, lngColExtraID, extraID);
    SetCell(row, lngColKurzzeichen, QString());
    SetCell(row, lngColBezeichnung, bezeichnung);
    BestellungGrid_Change(row, lngColExtraID);
    if (IsFree(row)) {
        WriteEmptyLine(row);
        return false;
    }
    SetQuantityThroughEditor(row, anzahl);
    // An extra line keeps an internal quantity of 0.
    SetCell(row, lngColAnzahlIntern, 0);
    return true;
}

void frmAuftragswesenAuftragserfassung::SetQuantityThroughEditor(int row, const QString& quantity)
{
    // A quantity that cannot be read leaves the line at its unit count, not at 0.
    const std::optional<double> menge = orders::ReadAmount(quantity);
    if (!menge) {
        forms::Message(QStringLiteral("Ungültige Menge"),
                       QStringLiteral("Bitte geben Sie eine Menge von 0 bis 1000 ein."),
                       forms::Icon::Critical);
        return;
    }
    // The current cell moves to the row's quantity and the value ends as an edit, which the
    // BeforeEndEdit handler checks.
    tabulon::CCurCell& cur = m_BestellungGrid->CurCell();
    cur.SetRow(row);
    cur.SetColumn(lngColAnzahl);
    cur.BeginEdit();
    cur.SetEditValue(*menge);
    cur.EndEdit();
}

// ---------------------------------------------------------------------------------------------------
// Commands

void frmAuftragswesenAuftragserfassung::ConnectCommands()
{
    // Pickers: a press on a list arms it, and the change of its current row that follows picks.
    ui->ProdukteGrid->viewport()->installEventFilter(this);
    ui->ExtrasGrid->viewport()->installEventFilter(this);
    // The flag is cleared before picking, so the position change of Move(-1) picks nothing.
    connect(DataControlProdukte, &forms::DataControl::positionChanged, this, [this](int) {
        if (m_pickProdukt) {
            m_pickProdukt = false;
            ProdukteGrid_Pick();
            // No row stays chosen, so the next press on the same product picks it again.
            DataControlProdukte->Move(-1);
        }
    });
    connect(DataControlExtras, &forms::DataControl::positionChanged, this, [this](int) {
        if (m_pickExtra) {
            m_pickExtra = false;
            ExtrasGrid_Pick();
            DataControlExtras->Move(-1);
        }
    });
    connect(ui->TabStripArtikel, &QTabBar::currentChanged, this, [this](int) { TabStripArtikel_Click(); });
    connect(ui->combo_PreisGruppe, &QComboBox::activated, this, [this](int) { combo_PreisGruppe_Click(); });

    connect(ui->cmd_ProduktAnzahlMinus, &QPushButton::clicked, this,
            [this] { StepQuantity(ui->combo_ProduktAnzahl, -1); });
    connect(ui->cmd_ProduktAnzahlPlus, &QPushButton::clicked, this,
            [this] { StepQuantity(ui->combo_ProduktAnzahl, 1); });
    connect(ui->cmd_ExtraAnzahlMinus, &QPushButton::clicked, this,
            [this] { StepQuantity(ui->combo_ExtraAnzahl, -1); });
    connect(ui->cmd_ExtraAnzahlPlus, &QPushButton::clicked, this,
            [this] { StepQuantity(ui->combo_ExtraAnzahl, 1); });
    // Both quantity boxes are laid out again when they are resized.
    ui->box_ProduktAnzahl->installEventFilter(this);
    ui->box_ExtrasAnzahl->installEventFilter(this);

    // Each button sets its rate on every line of the order.
    connect(ui->cmdMWStSatz0, &QPushButton::clicked, this, [this] { SetMWStOnAllLines(0); });
    connect(ui->cmdMWStSatz1, &QPushButton::clicked, this,
            [this] { SetMWStOnAllLines(core::SystemEinstellungen.dbl_MWStSatz1); });
    connect(ui->cmdMWStSatz3, &QPushButton::clicked, this,
            [this] { SetMWStOnAllLines(core::SystemEinstellungen.dbl_MWStSatz3); });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window, except in the quick capture, where it cancels the capture only. An edit of
    // a grid cell keeps its Escape: it aborts that edit.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while focus is in this window or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        QWidget* box = ui->box_SchnellerfassungKunde;
        if (box->isVisible() && box->isAncestorOf(QApplication::focusWidget())) {
            ui->cmd_ClientAbort->click();
        } else {
            ui->cmdClose->click();
        }
    });

    using Form = frmAuftragswesenAuftragserfassung;
    // Each button's clicked signal calls its handler in this window.
    const std::pair<QPushButton*, void (Form::*)()> commands[] = {
        {ui->cmdRabatt, &Form::cmdRabatt_Click},
        {ui->cmdCleanMask, &Form::cmdCleanMask_Click},
        {ui->cmdSave, &Form::cmdSave_Click},
        {ui->cmdPrint, &Form::cmdPrint_Click},
        {ui->cmdVerwaltungSave, &Form::cmdVerwaltungSave_Click},
        {ui->cmdVerwaltungDelete, &Form::cmdVerwaltungDelete_Click},
        {ui->cmdVerwaltungLoad, &Form::cmdVerwaltungLoad_Click},
        {ui->cmdNextTrx, &Form::cmdNextTrx_Click},
        {ui->cmdPreviousTrx, &Form::cmdPreviousTrx_Click},
        {ui->cmdKundeSchnellerfassung, &Form::cmdKundeSchnellerfassung_Click},
        {ui->cmd_ClientSave, &Form::cmd_ClientSave_Click},
        {ui->cmd_ClientAbort, &Form::cmd_ClientAbort_Click},
        {ui->cmdKundeEditierung, &Form::cmdKundeEditierung_Click},
        {ui->cmdSimulationISDNCall, &Form::cmdSimulationISDNCall_Click},
    };
    for (const auto& [button, handler] : commands) {
        connect(button, &QPushButton::clicked, this, handler);
    }

    // These fields select all their text when they get focus, so typing replaces it.
    forms::SelectAllOnFocus({ui->txt_AuftragsNr, ui->txt_KundenName, ui->txt_KundenVorname,
                             ui->txt_KundenStrasse, ui->txt_KundenPLZ, ui->txt_KundenOrt,
                             ui->txt_KundenZusatz});
    auto* enter = new forms::EnterChain(this);
    // Enter in one capture field moves to the next, from name to additional info.
    enter->Link({ui->txt_KundenName, ui->txt_KundenVorname, ui->txt_KundenStrasse, ui->txt_KundenPLZ,
                 ui->txt_KundenOrt, ui->txt_KundenZusatz});
    // Enter on the capture's buttons presses them, and in its last field it saves.
    ui->cmd_ClientSave->setAutoDefault(true);
    ui->cmd_ClientAbort->setAutoDefault(true);
    // Enter in the last capture field is caught in eventFilter and saves.
    ui->txt_KundenZusatz->installEventFilter(this);

    // The key filters keep other characters out; textEdited cleans pasted text, which no key press
    // covers.
    ui->txt_AuftragsNr->installEventFilter(this);
    connect(ui->txt_AuftragsNr, &QLineEdit::textEdited, this, [this] { KeepDigits(ui->txt_AuftragsNr); });
    ui->txt_SucheTelefonNummer->installEventFilter(this);
    connect(ui->txt_SucheTelefonNummer, &QLineEdit::textEdited, this,
            [this] { KeepTelefonZeichen(ui->txt_SucheTelefonNummer); });
}

void frmAuftragswesenAuftragserfassung::SetMWStOnAllLines(double rate)
{
    const qint32 count = m_BestellungGrid->RowSet().Count();
    // Free rows are skipped; each line gets the rate and goes through the change handler, which
    // recomputes its net amount and the totals.
    for (qint32 row = 0; row < count; ++row) {
        if (!IsFree(row)) {
            SetCell(row, lngColMWSt, rate);
            BestellungGrid_Change(row, lngColMWSt);
        }
    }
}

void frmAuftragswesenAuftragserfassung::cmdCleanMask_Click()
{
    if (DarfVerwerfen()) {
        ClearBestellungMaske();
    }
}

void frmAuftragswesenAuftragserfassung::cmdRabatt_Click()
{
    // The answer starts as "2"; a cancelled box gives nullopt and the same message as an invalid
    // rate.
    const std::optional<QString> answer =
        forms::Dialogs::instance().InputBox(QStringLiteral("Geben Sie den Rabatt in Prozenten an."),
                                            QStringLiteral("Rabatt"), QStringLiteral("2"));
    const std::optional<double> prozent = answer ? orders::RabattProzent(*answer) : std::nullopt;
    if (!prozent) {
        forms::Message(QStringLiteral("Ungültiger Rabatt"), QStringLiteral("Kein gültiger Rabatt-Satz."),
                       forms::Icon::Critical);
        return;
    }
    // The discount is applied to the whole order, through this window's lines.
    orders::SetRabattBestellung(*this, *prozent);
}

void frmAuftragswesenAuftragserfassung::StepQuantity(QComboBox* combo, int step)
{
    // Steps only within 1 to 100: 5 and minus selects the entry "4"; 1 and minus or 100 and plus
    // change nothing.
    const double quantity = combo->currentText().toDouble();
    if ((step < 0 && quantity > 1) || (step > 0 && quantity < 100)) {
        combo->setCurrentIndex(combo->findText(QString::number(quantity + step)));
    }
}

void frmAuftragswesenAuftragserfassung::LayoutQuantityBox(QWidget* box)
{
    const bool produkt = box == ui->box_ProduktAnzahl;
    QWidget* minus = produkt ? ui->cmd_ProduktAnzahlMinus : ui->cmd_ExtraAnzahlMinus;
    QWidget* combo = produkt ? static_cast<QWidget*>(ui->combo_ProduktAnzahl) : ui->combo_ExtraAnzahl;
    QWidget* plus = produkt ? ui->cmd_ProduktAnzahlPlus : ui->cmd_ExtraAnzahlPlus;
    // The plus button is kept 80 twips from the box's right edge; the list fills what is left
    // besides the buttons and 200 twips.
    const int left = box->width() - plus->width() - forms::TwipsToPixels(80);
    if (left > 0) {
        plus->move(left, plus->y());
    }
    const int width = box->width() - minus->width() - plus->width() - forms::TwipsToPixels(200);
    // A box too narrow for the list leaves the list's size as it is.
    if (width <= 0) {
        return;
    }
    combo->resize(width, combo->height());
}

bool frmAuftragswesenAuftragserfassung::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A press arms the pick of its list; the position change that follows picks.
        if (watched == ui->ProdukteGrid->viewport()) {
            m_pickProdukt = true;
        } else if (watched == ui->ExtrasGrid->viewport()) {
            m_pickExtra = true;
        }
    } else if (event->type() == QEvent::Resize &&
               (watched == ui->box_ProduktAnzahl || watched == ui->box_ExtrasAnzahl)) {
        LayoutQuantityBox(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::KeyPress && watched == ui->txt_KundenZusatz) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter with no modifier but the keypad saves the capture.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            ui->cmd_ClientSave->click();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress &&
               (watched == ui->txt_SucheTelefonNummer || watched == ui->txt_AuftragsNr)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the telephone field searches, in the order-number field loads.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == ui->txt_SucheTelefonNummer) {
                txt_SucheTelefonNummer_KeyPress(13);
            } else {
                cmdVerwaltungLoad_Click();
            }
            return true;
        }
        const QString text = key->text();
        const bool plus = watched == ui->txt_SucheTelefonNummer && text == QLatin1String("+");
        // Non-printing keys and control combinations such as paste pass; textEdited cleans what
        // they bring.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) && !plus &&
            !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))) {
            return true; // only digits reach the field (and the telephone number's leading "+")
        }
    }
    // Events the filter does not consume go on as usual.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
// Telephone search

void frmAuftragswesenAuftragserfassung::txt_SucheTelefonNummer_KeyPress(int keyAscii)
{
    // 13 is a carriage return, what eventFilter passes for Enter; other keys do nothing here.
    if (keyAscii != 13) {
        return;
    }
    SucheKunde();
}

void frmAuftragswesenAuftragserfassung::SucheKunde()
{
    QLineEdit* field = ui->txt_SucheTelefonNummer;
    KeepTelefonZeichen(field);
    const QString typed = field->text();
    // A text without a digit, such as "+" alone, starts no search.
    if (std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); })) {
        return;
    }
    // The number as the customers are stored under it; the caller id reads a call's number the same way.
    const QString number = core::NationalTelefonNummer(field->text());
    // An empty national form is answered as a number that is too long.
    if (number.isEmpty()) {
        forms::Message(QStringLiteral("Eingabe Telefon Nummer"),
                       QStringLiteral("Eine Telefon Nummer hat höchstens 15 Ziffern."),
                       forms::Icon::Critical);
        return;
    }
    // A number that gives no searchable value ends the search silently.
    const std::optional<double> n = masterdata::TelefonNummer(number);
    if (!n) {
        return;
    }
    // A search starts a new order; the one shown goes only when the operator lets it go. An order kept
    // keeps its number in the field, not the one typed for the search.
    if (!DarfVerwerfen()) {
        // The field gets back the number of the order kept.
        ZeigeTelefon(m_telefon);
        return;
    }
    try {
        ui->box_SchnellerfassungKunde->setVisible(false);
        ClearBestellungMaske();
        // Set after the reset, which empties the field.
        ZeigeTelefon(number);
        // A known number shows its customer; an unknown one is looked up in the phone book.
        if (masterdata::KundeTelefonExists(*n)) {
            ZeigeKunde(masterdata::GetKundenIDByTelefon(*n));
            return;
        }
        ui->cmdKundeSchnellerfassung->setEnabled(true);
        masterdata::FindTelefonNummerInPhoneBook(number, this);
        ui->txt_KundenAdresse->setVisible(false);
        // The capture box opens only when the phone book lookup left a number in its telephone
        // field.
        if (!ui->txt_KundenTelefonnummer->text().isEmpty()) {
            ui->box_SchnellerfassungKunde->setVisible(true);
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Kunde suchen"),
                       QStringLiteral("Der Kunde konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

bool frmAuftragswesenAuftragserfassung::NeueBestellungFuerKunde(qint32 kundenID)
{
    const QString titel = QStringLiteral("Kunde suchen");
    try {
        // An unknown customer leaves the order shown alone.
        if (!masterdata::KundeExists(kundenID)) {
            forms::Message(titel, QStringLiteral("Dieser Kunde existiert nicht."), forms::Icon::Critical);
            return false;
        }
        if (!DarfVerwerfen()) {
            return false;
        }
        ClearBestellungMaske();
        ZeigeTelefon(KundenTelefon(kundenID));
        ZeigeKunde(kundenID);
        return true;
    } catch (const db::Error& error) {
        forms::Message(titel, QStringLiteral("Der Kunde konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return false;
    }
}

void frmAuftragswesenAuftragserfassung::ZeigeTelefon(const QString& nummer)
{
    // m_telefon remembers the number shown, to put it back when a search is refused.
    m_telefon = nummer;
    ui->txt_SucheTelefonNummer->setText(nummer);
}

void frmAuftragswesenAuftragserfassung::ZeigeKunde(qint32 kundenID)
{
    // The customer id is set before the header and buttons, which read it.
    lngKundenID = kundenID;
    ui->txt_KundenAdresse->setPlainText(masterdata::GetKundenAdresse(lngKundenID));
    ui->txt_KundenAdresse->setVisible(true);
    FillHeaderForCustomer(lngKundenID);
    SetButtonsForCustomer();
}

void frmAuftragswesenAuftragserfassung::FillHeaderForCustomer(qint32 kundenID)
{
    const QDateTime now = util::Now();
    // The standard delivery time is in minutes, added to now for the delivery time cell.
    const QDateTime lieferung = now.addSecs(qint64(core::SystemEinstellungen.lng_StandardLieferzeit) * 60);
    SetHeader(0, 1, NextTrxNr());
    SetHeader(1, 1, kundenID);
    SetHeader(0, 3, util::FormatGermanDate(now.date(), u"dd/MMM/yyyy"));
    SetHeader(1, 3, now.toString(QStringLiteral("HH:mm")));
    SetHeader(2, 3, lieferung.toString(QStringLiteral("HH:mm")));
    // The delivery date stays the order's day while the standard delivery time is under a whole day, also
    // when the delivery time passes midnight (23:50 and 30 minutes: 00:20, today).
    SetHeader(2, 5,
              core::FormatDatum(now.date().addDays(core::SystemEinstellungen.lng_StandardLieferzeit / 1440)));
}

void frmAuftragswesenAuftragserfassung::SetButtonsForCustomer()
{
    ui->cmdKundeSchnellerfassung->setEnabled(false);
    ui->cmdKundeEditierung->setEnabled(true);
    ui->cmdSave->setEnabled(true);
    ui->cmdPrint->setEnabled(true);
}

void frmAuftragswesenAuftragserfassung::ApplyVerwaltungRights()
{
    // Read afresh every time the buttons are set, so a login in between counts.
    const bool nurAdministrator = core::SystemEinstellungen.lng_AnmeldungBenutzer != 0 &&
                                  core::SystemEinstellungen.lng_EditierungBestellungen != 0 &&
                                  core::BenutzerRechte.Administrator == 0;
    ui->cmdVerwaltungSave->setVisible(!nurAdministrator);
    ui->cmdVerwaltungDelete->setVisible(!nurAdministrator);
}

// ---------------------------------------------------------------------------------------------------
// The order as a record, and stored orders shown

orders::Bestellung frmAuftragswesenAuftragserfassung::BestellungAusMaske() const
{
    orders::Bestellung bestellung;
    orders::BestellKopf& kopf = bestellung.Kopf;
    // 0 when the number cell cannot be read as an order number.
    kopf.lng_TrxNr = ShownTrxNr().value_or(0);
    kopf.lng_KundenID = lngKundenID;
    // The courier stored is the courier shown, whose id every change of the courier cell keeps.
    kopf.Kurier = Header(2, 1).toString();
    // No courier code stores courier id -1.
    kopf.lng_KurierID = kopf.Kurier.isEmpty() ? -1 : lngKurierID;
    kopf.BestellDatum = core::ToDate(Header(0, 3));
    kopf.BestellZeit = Header(1, 3).toString();
    kopf.Lieferzeit = Header(2, 3).toString();
    kopf.MWStNr = Header(0, 5).toString();
    kopf.Konditionen = Header(1, 5).toString();
    kopf.LieferDatum = core::ToDate(Header(2, 5));
    bestellung.WebBestellung = m_webBestellung;

    const tabulon::CCells& totals = m_BestellungTotalGrid->CellSet();
    // The totals as last calculated in column 2 of the totals grid.
    bestellung.Totale = {totals.Item(0, 2).Value().toDouble(), totals.Item(1, 2).Value().toDouble(),
                         totals.Item(2, 2).Value().toDouble(), totals.Item(3, 2).Value().toDouble()};

    // The lines in their order from the first, without the empty rows between them: that is how they are
    // stored and printed. Every line the totals count is taken, also one whose name is no longer known.
    const qint32 count = m_BestellungGrid->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        if (IsFree(row)) {
            continue;
        }
        orders::BestellZeile& zeile = bestellung.Zeilen[int(bestellung.Zeilen.size())];
        zeile.Kurzzeichen = Text(row, lngColKurzzeichen);
        zeile.Anzahl = Number(row, lngColAnzahl);
        zeile.AnzahlIntern = Number(row, lngColAnzahlIntern);
        zeile.Einheit = Text(row, lngColEinheit);
        zeile.EinheitAnzahl = Cell(row, lngColEinheitAnzahl).toInt();
        zeile.Bezeichnung = Text(row, lngColBezeichnung);
        zeile.Ccy = Text(row, lngColCcy);
        zeile.Preis = Number(row, lngColPreis);
        zeile.Rabatt = Number(row, lngColRabatt);
        zeile.MWSt = Number(row, lngColMWSt);
        zeile.PreisOhneMWSt = Number(row, lngColPreisOhneMWSt);
        zeile.ProduktID = Cell(row, lngColProduktID).toInt();
        zeile.IsProdukt = Cell(row, lngColIsProdukt).toInt();
        zeile.ExtraID = Cell(row, lngColExtraID).toInt();
    }
    return bestellung;
}

void frmAuftragswesenAuftragserfassung::ShowBestellung(const orders::GeladeneBestellung& bestellung)
{
    const orders::BestellKopf& kopf = bestellung.Daten.Kopf;
    // The header is shown only when it was found; the lines are shown in either case.
    if (bestellung.KopfGefunden) {
        SetHeader(0, 1, kopf.lng_TrxNr);
        // A cancelled order shows "gelöscht" for customer and courier; lngKundenID and the buttons
        // are left as the mask reset set them.
        if (bestellung.Storniert) {
            SetHeader(1, 1, kGeloescht);
            SetHeader(2, 1, kGeloescht);
        } else {
            SetHeader(1, 1, kopf.lng_KundenID);
            lngKundenID = kopf.lng_KundenID;
            // The customer's telephone reduced to digits is shown and remembered as the order's
            // number.
            ui->txt_SucheTelefonNummer->setText(masterdata::GetKundeTelefon(lngKundenID));
            KeepDigits(ui->txt_SucheTelefonNummer);
            ZeigeTelefon(ui->txt_SucheTelefonNummer->text());
            SetHeader(2, 1, kopf.Kurier);
            lngKurierID = kopf.lng_KurierID;
            ui->txt_KundenAdresse->setPlainText(bestellung.KundenAdresse);
            ui->txt_KundenAdresse->setVisible(true);
            ui->cmdVerwaltungSave->setEnabled(true);
            ui->cmdVerwaltungDelete->setEnabled(true);
            ui->cmdPrint->setEnabled(true);
        }
        SetHeader(0, 3, core::FormatDatum(kopf.BestellDatum));
        SetHeader(1, 3, kopf.BestellZeit);
        SetHeader(2, 3, kopf.Lieferzeit);
        SetHeader(1, 5, kopf.Konditionen);
        SetHeader(2, 5, core::FormatDatum(kopf.LieferDatum));
    }
    // The lines from the first row on, in their order, whatever rows they were stored from.
    m_BestellungGrid->setRedraw(false);
    const qint32 rows = m_BestellungGrid->RowSet().Count();
    int row = 0;
    for (const orders::BestellZeile& zeile : bestellung.Daten.Zeilen) {
        // Lines past the last row are not shown; the message below says so.
        if (row >= rows) {
            break;
        }
        SetCell(row, lngColKurzzeichen, zeile.Kurzzeichen);
        SetCell(row, lngColAnzahl, zeile.Anzahl);
        SetCell(row, lngColAnzahlIntern, zeile.AnzahlIntern);
        SetCell(row, lngColEinheit, zeile.Einheit);
        SetCell(row, lngColEinheitAnzahl, zeile.EinheitAnzahl);
        SetCell(row, lngColBezeichnung, zeile.Bezeichnung);
        SetCell(row, lngColCcy, zeile.Ccy);
        SetCell(row, lngColPreis, zeile.Preis);
        SetCell(row, lngColRabatt, zeile.Rabatt);
        SetCell(row, lngColMWSt, zeile.MWSt);
        SetCell(row, lngColPreisOhneMWSt, zeile.PreisOhneMWSt);
        SetCell(row, lngColProduktID, zeile.ProduktID);
        SetCell(row, lngColIsProdukt, zeile.IsProdukt);
        SetCell(row, lngColExtraID, zeile.ExtraID);
        ++row;
    }
    m_BestellungGrid->setRedraw(true);
    // The totals are computed from the lines shown, not taken from the stored record.
    CalculateTotalBestellung();
    if (bestellung.Daten.Zeilen.size() > rows) {
        RefuseZuVielePositionen();
    }
}

void frmAuftragswesenAuftragserfassung::LoadBestellung(qint32 nummer)
{
    // The question comes before the reset, so a kept order stays untouched.
    if (!DarfVerwerfen()) {
        return;
    }
    ClearBestellungMaske();
    try {
        const orders::GeladeneBestellung bestellung = orders::LoadBestellung(nummer);
        ShowBestellung(bestellung);
        // The loaded state is remembered, so only changes made after loading count as unsaved;
        // nothing found leaves the window as a new order.
        if (bestellung.KopfGefunden) {
            m_verwerfen.Geladen(BestellungAusMaske());
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Bestellung"),
                       QStringLiteral("Die Bestellung konnte nicht gelesen werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

bool frmAuftragswesenAuftragserfassung::HatBestellung() const
{
    // A line may stand in any row, not only in the first.
    const qint32 count = m_BestellungGrid->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        if (!IsFree(row)) {
            return true;
        }
    }
    return false;
}

bool frmAuftragswesenAuftragserfassung::DarfVerwerfen()
{
    // The record is passed as a function, built only when the check needs it, along with whether
    // any line exists.
    if (!m_verwerfen.Darf([this] { return BestellungAusMaske(); }, HatBestellung())) {
        return false;
    }
    // Callers rely on the mask being cleared once discarding is allowed.
    ClearBestellungMaske();
    return true;
}

void frmAuftragswesenAuftragserfassung::closeEvent(QCloseEvent* event)
{
    // A backup or restore that ends the program has asked before it began; its closing asks nothing.
    if (!core::ClosingForProgramEnd() && !DarfVerwerfen()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmAuftragswesenAuftragserfassung::ShowVorbestellung(const orders::GeladeneBestellung& vorbestellung)
{
    ClearBestellungMaske();
    // A pre-order becomes a new order: no change or cancel of a booked order applies to it.
    orders::GeladeneBestellung neu = vorbestellung;
    neu.Storniert = false;
    ShowBestellung(neu);
    // cmdSave passes this number on, so storing the pre-order replaces it or books it.
    m_vorbestellung = vorbestellung.Vorbestellung;
    // Re-storing and deleting apply only to booked orders.
    ui->cmdVerwaltungSave->setEnabled(false);
    ui->cmdVerwaltungDelete->setEnabled(false);
    // Order date and time of the pre-order itself, the date as dd/MMM/yyyy.
    SetHeader(0, 3, util::FormatGermanDate(vorbestellung.Daten.Kopf.BestellDatum, u"dd/MMM/yyyy"));
    SetHeader(1, 3, vorbestellung.Daten.Kopf.BestellZeit);
    // Saving and printing are enabled only with a customer id above 0.
    if (lngKundenID > 0) {
        SetButtonsForCustomer();
    }
    // The pre-order stays stored: only changes made here would be lost.
    m_verwerfen.Geladen(BestellungAusMaske());
}

void frmAuftragswesenAuftragserfassung::SetKonditionen(const QString& text)
{
    SetHeader(1, 5, text);
}

void frmAuftragswesenAuftragserfassung::SetKurier(qint32 id, const QString& code)
{
    SetHeader(2, 1, code);
    lngKurierID = id;
}

void frmAuftragswesenAuftragserfassung::RemoveBestellZeile(int row)
{
    // A row outside the grid is ignored.
    if (row >= 0 && row < m_BestellungGrid->RowSet().Count()) {
        m_BestellungGrid->RowSet().Remove(row);
    }
}

// ---------------------------------------------------------------------------------------------------
// Booking and booked orders

std::optional<qint32> frmAuftragswesenAuftragserfassung::ShownTrxNr() const
{
    // The header's number cell read as an order number; nullopt when it is none.
    return orders::TrxNrFromText(Header(0, 1).toString());
}

namespace {

// Minutes since the start of the calendar, for comparing wall-clock moments in whole minutes.
qint64 WholeMinutes(const QDate& date, const QTime& time)
{
    // Seconds are dropped: 10:00:59 and 10:00:00 of one day give the same minute.
    return date.toJulianDay() * 1440 + time.hour() * 60 + time.minute();
}

} // namespace

bool frmAuftragswesenAuftragserfassung::HatPositionen() const
{
    // A line may stand in any row (typed further down), so every row counts.
    const qint32 count = m_BestellungGrid->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        if (!IsFree(row)) {
            return true;
        }
    }
    // The message is given here, so callers only return on false.
    forms::Message(QStringLiteral("Bestellung"), QStringLiteral("Die Bestellung enthält keine Positionen."));
    return false;
}

void frmAuftragswesenAuftragserfassung::cmdSave_Click()
{
    // An empty customer cell means no customer was found or captured.
    if (Header(1, 1).toString().isEmpty()) {
        forms::Message(QStringLiteral("Eingabe Telefon Nummer"),
                       QStringLiteral("Geben Sie zuerst eine Telefon Nummer ein."));
        return;
    }
    // An order without a line gets no number, no journal line and no receipt.
    if (!HatPositionen()) {
        return;
    }
    const QString lieferText = Header(2, 5).toString();
    if (lieferText.isEmpty()) {
        forms::Message(QStringLiteral("Bestellung"), QStringLiteral("Bitte geben Sie ein Lieferdatum ein."));
        return;
    }
    const QDate lieferDatum = core::ToDate(lieferText);
    if (!lieferDatum.isValid()) {
        forms::Message(QStringLiteral("Vorbestellung"),
                       QStringLiteral("Bitte geben Sie ein Lieferdatum ein."), forms::Icon::Critical);
        return;
    }
    const QDateTime jetzt = util::Now();
    const QDate heute = jetzt.date();
    bool vorbestellung = false;
    // A pre-order is offered only when this setting is 1.
    if (core::SystemEinstellungen.lng_VorbestellungBuchungStatus == 1) {
        const std::optional<QTime> lieferZeit = util::ParseTimeOfDay(Header(2, 3).toString());
        if (!lieferZeit) {
            forms::Message(QStringLiteral("Vorbestellung"),
                           QStringLiteral("Bitte geben Sie die Lieferzeit als HH:MM ein (00:00 bis 23:59)."),
                           forms::Icon::Critical);
            return;
        }
        const QDateTime grenze =
            jetzt.addSecs(qint64(core::SystemEinstellungen.lng_VorbestellungBuchungZeit) * 3600);
        // Asked only for a delivery strictly after now plus the setting's hours, in whole minutes:
        // with 2 hours at 10:15, delivery at 12:16 asks, at 12:15 it does not.
        if (WholeMinutes(lieferDatum, *lieferZeit) > WholeMinutes(grenze.date(), grenze.time())) {
            vorbestellung = forms::AskYesNo(
                QStringLiteral("Vorbestellung"),
                QStringLiteral("Soll dieser Auftrag als Vorbestellung verbucht werden ?"), forms::Icon::None);
        }
    }
    // An order and a pre-order alike are stored with the courier they show, asked for where the order's
    // own checks have passed.
    const auto kurierGewaehlt = [this] {
        if (!Header(2, 1).toString().isEmpty()) {
            return true;
        }
        forms::Message(QStringLiteral("Bestellung"), QStringLiteral("Bitte wählen Sie einen Kurier."));
        return false;
    };
    // Booked now only for a delivery today or tomorrow; a later delivery is stored as a pre-order
    // even when no question was asked or it was answered no.
    const bool bestellung = !vorbestellung && (lieferDatum == heute || lieferDatum == heute.addDays(1));
    if (bestellung) {
        if (!kurierGewaehlt()) {
            return;
        }
        // A failed store has told the user; the window keeps the order.
        orders::Bestellung gespeichert = BestellungAusMaske();
        const bool ausVorbestellung = m_vorbestellung > 0;
        // The pre-order number goes with it, so a booked pre-order leaves the pre-orders.
        const std::optional<qint32> nummer = orders::SaveBestellung(gespeichert, m_vorbestellung);
        if (!nummer) {
            return;
        }
        // The receipt carries the number the order was stored under.
        gespeichert.Kopf.lng_TrxNr = *nummer;
        // The operator is asked about the receipt after the order is stored, with the stored flag
        // set.
        AskAndPrint(gespeichert, true);
        AfterStore();
        if (ausVorbestellung) {
            orders::CheckVorbestellungen(); // the booked pre-order has left the count
        }
        return;
    }
    // Only the pre-order path refuses a past date; today and tomorrow were booked above.
    if (lieferDatum < heute) {
        forms::Message(QStringLiteral("Vorbestellung"),
                       QStringLiteral("Dieses Lieferdatum befindet sich in der Vergangenheit."),
                       forms::Icon::Critical);
        return;
    }
    if (!kurierGewaehlt() || !orders::SaveVorbestellung(BestellungAusMaske(), m_vorbestellung)) {
        return;
    }
    AfterStore();
    // The new pre-order counts at once in the main window and the due check.
    orders::CheckVorbestellungen();
}

void frmAuftragswesenAuftragserfassung::AfterStore()
{
    ClearBestellungMaske();
    SetHeader(0, 1, NextTrxNr());
}

void frmAuftragswesenAuftragserfassung::cmdVerwaltungSave_Click()
{
    const std::optional<qint32> nummer = ShownTrxNr();
    // The number must not lie beyond the next one: with last number 100, 101 passes here, 102
    // returns.
    if (Header(1, 1).toString().isEmpty() || !nummer ||
        qint64(*nummer) > qint64(orders::GetLastTrxNr()) + 1) {
        return;
    }
    // An order whose lines are all gone is cancelled ("Löschen"), not stored empty.
    if (!HatPositionen()) {
        return;
    }
    if (!forms::AskYesNo(QStringLiteral("Bestellung Editieren"),
                         QStringLiteral("Wollen Sie diese Bestellung editieren ?"), forms::Icon::None)) {
        return;
    }
    // The receipt is printed from the window before the order is re-stored.
    const orders::Bestellung bestellung = BestellungAusMaske();
    AskAndPrint(bestellung, false);
    // A failed re-store leaves the mask as it is, after the receipt.
    if (!orders::UpdateBestellung(*nummer, bestellung)) {
        return;
    }
    AfterStore();
}

void frmAuftragswesenAuftragserfassung::AskAndPrint(const orders::Bestellung& bestellung, bool gespeichert)
{
    if (forms::AskYesNo(QStringLiteral("Bestellung drucken"),
                        QStringLiteral("Wollen Sie die Bestellung drucken ?"), forms::Icon::None)) {
        // A print that fails has told the user; the order is stored all the same.
        orders::PrintBestellung(bestellung, ui->txt_KundenAdresse->toPlainText(),
                                orders::BelegAusgabe::Drucker, gespeichert);
    }
}

void frmAuftragswesenAuftragserfassung::cmdPrint_Click()
{
    // A preview of the mask as it stands; nothing is stored.
    orders::PrintBestellung(BestellungAusMaske(), ui->txt_KundenAdresse->toPlainText(),
                            orders::BelegAusgabe::Vorschau);
}

void frmAuftragswesenAuftragserfassung::cmdVerwaltungDelete_Click()
{
    const std::optional<qint32> nummer = ShownTrxNr();
    // Only numbers up to the last one: with last number 100, 101 returns.
    if (Header(1, 1).toString().isEmpty() || !nummer ||
        qint64(*nummer) >= qint64(orders::GetLastTrxNr()) + 1) {
        return;
    }
    if (!forms::AskYesNo(QStringLiteral("Bestellung Löschen"),
                         QStringLiteral("Wollen Sie diese Bestellung löschen ?"), forms::Icon::None)) {
        return;
    }
    if (!orders::DeleteBestellung(*nummer)) {
        return;
    }
    AfterStore();
}

namespace {

// The order number typed into txt_AuftragsNr: nullopt for an empty field and, after the message, for one
// that is no order number (more than nine digits).
std::optional<qint32> TypedTrxNr(const QLineEdit* field)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<qint32> nummer = orders::TrxNrFromText(text);
    if (!nummer) {
        forms::Message(QStringLiteral("Auftrags-Nr."),
                       QStringLiteral("Bitte geben Sie eine gültige Auftrags-Nummer ein."),
                       forms::Icon::Critical);
    }
    return nummer;
}

} // namespace

void frmAuftragswesenAuftragserfassung::cmdVerwaltungLoad_Click()
{
    // Reduced to digits first, so pasted text reads as a number.
    KeepDigits(ui->txt_AuftragsNr);
    if (const std::optional<qint32> nummer = TypedTrxNr(ui->txt_AuftragsNr)) {
        LoadBestellung(*nummer);
    }
}

void frmAuftragswesenAuftragserfassung::cmdNextTrx_Click()
{
    WalkTrx(true);
}

void frmAuftragswesenAuftragserfassung::cmdPreviousTrx_Click()
{
    WalkTrx(false);
}

void frmAuftragswesenAuftragserfassung::WalkTrx(bool next)
{
    KeepDigits(ui->txt_AuftragsNr);
    const bool leer = ui->txt_AuftragsNr->text().trimmed().isEmpty();
    const std::optional<qint32> nummer = TypedTrxNr(ui->txt_AuftragsNr);
    // A text that is no order number has had its message; an empty field walks from the end.
    if (!leer && !nummer) {
        return;
    }
    try {
        // Without a number: the last order going forward, the first going back.
        qint32 ziel = 0;
        if (next) {
            ziel = nummer ? orders::GetNextTrxNr(*nummer) : orders::GetLastTrxNr();
        } else {
            ziel = nummer ? orders::GetPreviousTrxNr(*nummer) : orders::GetFirstTrxNr();
        }
        // -1 means no order lies in that direction.
        if (ziel == -1) {
            return;
        }
        // Asked before the number field changes: the operator who keeps the order keeps its number too.
        if (!DarfVerwerfen()) {
            return;
        }
        // The reached number is shown in the field before the order loads.
        ui->txt_AuftragsNr->setText(QString::number(ziel));
        LoadBestellung(ziel);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Bestellung"),
                       QStringLiteral("Die Bestellung konnte nicht gelesen werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

// ---------------------------------------------------------------------------------------------------
// Quick capture, customer edit, simulated call

void frmAuftragswesenAuftragserfassung::cmdKundeSchnellerfassung_Click()
{
    KeepTelefonZeichen(ui->txt_SucheTelefonNummer);
    const QString nummer = core::NationalTelefonNummer(ui->txt_SucheTelefonNummer->text());
    // Not a telephone number: the capture does not open.
    const std::optional<double> n = masterdata::TelefonNummer(nummer);
    if (!n) {
        forms::Message(QStringLiteral("Eingabe Telefon Nummer"),
                       QStringLiteral("Geben Sie zuerst eine Telefon Nummer ein."));
        return;
    }
    try {
        // A known number is refused; the customer exists already.
        if (masterdata::KundeTelefonExists(*n)) {
            forms::Message(QStringLiteral("Kunden Erfassung"),
                           QStringLiteral("Diese Telefon Nummer existiert bereits."));
            return;
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Kunden Erfassung"),
                       QStringLiteral("Der Kunde konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return;
    }
    ui->txt_KundenAdresse->setVisible(false);
    // The capture gets the number in its national form; the name field takes focus.
    ui->txt_KundenTelefonnummer->setText(nummer);
    ui->box_SchnellerfassungKunde->setVisible(true);
    ui->txt_KundenName->setFocus();
}

void frmAuftragswesenAuftragserfassung::cmd_ClientSave_Click()
{
    masterdata::Kunde erfassung;
    erfassung.txt_Name = ui->txt_KundenName->text();
    erfassung.txt_Vorname = ui->txt_KundenVorname->text();
    erfassung.txt_Strasse = ui->txt_KundenStrasse->text();
    erfassung.txt_PLZ = ui->txt_KundenPLZ->text();
    erfassung.txt_Ort = ui->txt_KundenOrt->text();
    erfassung.txt_Telefon = ui->txt_KundenTelefonnummer->text();
    erfassung.txt_Zusatzinfo = ui->txt_KundenZusatz->text();
    // The store refuses a blank name, a number that is no telephone number and a known number.
    const std::optional<qint32> id = orders::SaveKundeSchnellerfassung(erfassung);
    if (!id) {
        return;
    }
    ui->box_SchnellerfassungKunde->setVisible(false);
    ClearMaskSchnellsuche();
    // The order goes on for the new customer, by its id: the lines typed so far stay.
    try {
        // The customer just stored is shown by its id with its telephone number.
        ZeigeTelefon(KundenTelefon(*id));
        ZeigeKunde(*id);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Kunde suchen"),
                       QStringLiteral("Der Kunde konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

void frmAuftragswesenAuftragserfassung::cmd_ClientAbort_Click()
{
    // The capture closes with its fields emptied; the order shown stays.
    ui->box_SchnellerfassungKunde->setVisible(false);
    ClearMaskSchnellsuche();
}

void frmAuftragswesenAuftragserfassung::cmdKundeEditierung_Click()
{
    // The customer window comes to the front without blocking and loads the customer this order
    // shows.
    auto* kunden = qobject_cast<frmVerwaltungKunden*>(
        core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKunden"), core::WindowShow::ModelessToFront));
    if (kunden) {
        kunden->LoadKunde(lngKundenID);
    }
}

void frmAuftragswesenAuftragserfassung::cmdSimulationISDNCall_Click()
{
    // A cancelled box gives an empty number.
    const QString nummer =
        forms::Dialogs::instance()
            .InputBox(QStringLiteral("Geben Sie eine Tel-Nummer ein"), QString(), QString())
            .value_or(QString());
    if (frmMDI* mdi = frmMDI::instance()) {
        // The main window's incoming-call handler runs with the typed number as caller, as a real
        // call would.
        mdi->BasicCAPI32_IncomingCall(QStringLiteral("GerufeneNr"), nummer, QStringLiteral("AnrufFormat"));
    }
}
