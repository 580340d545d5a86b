#pragma once

#include "app/orders/Bestellung.h"
#include "app/orders/VerwerfenFrage.h"
#include "app/orders/VorbestellungEmpfaenger.h"
#include "app/orders/frmPopUpMenu.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class frmAuftragswesenAuftragserfassung;
}
namespace forms {
class DataControl;
class ListGrid;
} // namespace forms
namespace tabulon {
class CTabulonCtrl;
}
namespace orders {
struct Artikel;
class StammdatenFolgen;
} // namespace orders
class QPlainTextEdit;
class QLineEdit;

// The order-entry window: the caller's number finds the customer, the operator picks or types products
// and extras into the line grid, and the totals follow every change. Other windows reach it through its
// one instance and its public members (the caller panel and list call txt_SucheTelefonNummer_KeyPress(13)
// by name, the customer window and the web-order take-over NeueBestellungFuerKunde, the phone book fills
// the quick-capture fields by their names).
class frmAuftragswesenAuftragserfassung : public QWidget,
                                          public orders::BestellungMenuZiel,
                                          public orders::VorbestellungEmpfaenger {
    Q_OBJECT
public:
    explicit frmAuftragswesenAuftragserfassung(QWidget* parent = nullptr);
    ~frmAuftragswesenAuftragserfassung() override;

    // The order's customer and courier; stored with the order.
    qint32 lngKundenID = 0;
    qint32 lngKurierID = -1;

    // What an edited line is looked up as: 0 a product, else an extra; 1 products only; 2 extras only.
    // The pickers set it before they fill a line; the line's change handler puts it back to 0.
    int intFindMode = 0;

    // The row of the line grid that was right-clicked last (negative outside the rows).
    qint32 lngPopupRow = -1;

    // Column indices of the line grid, looked up by name when the window loads.
    qint32 lngColKurzzeichen = -1;
    qint32 lngColAnzahl = -1;
    qint32 lngColAnzahlIntern = -1;
    qint32 lngColEinheit = -1;
    qint32 lngColEinheitAnzahl = -1;
    qint32 lngColBezeichnung = -1;
    qint32 lngColCcy = -1;
    qint32 lngColPreis = -1;
    qint32 lngColRabatt = -1;
    qint32 lngColMWSt = -1;
    qint32 lngColPreisOhneMWSt = -1;
    qint32 lngColProduktID = -1;
    qint32 lngColIsProdukt = -1;
    qint32 lngColExtraID = -1;

    tabulon::CTabulonCtrl* BestellungGrid() const;
    tabulon::CTabulonCtrl* BestellungDetailsGrid() const;
    tabulon::CTabulonCtrl* BestellungTotalGrid() const;

    // Resets the window for a new order: 100 empty lines, zero totals, no address, the next order
    // number, payment terms "Bar", and of the order buttons only the quick capture enabled.
    Q_INVOKABLE void ClearBestellungMaske();
    // Sums the lines into the totals grid: net, VAT at each of the two rates, total.
    Q_INVOKABLE void CalculateTotalBestellung();
    // Empties the seven quick-capture fields.
    Q_INVOKABLE void ClearMaskSchnellsuche();
    // The row colours of the line grid and the label and read-only cell colours of the header.
    Q_INVOKABLE void SettingUpBestellungDetailGrid();

    // The line grid's change handler, also called by code that wrote a line's cells itself: looks an
    // edited code or name up, or recomputes the line's amounts, and then the totals.
    Q_INVOKABLE void BestellungGrid_Change(int row, int column);
    // Rescales a line when its quantity edit ends. status is the grid's cancel flag (never set).
    void BestellungGrid_BeforeEndEdit(int row, int column, qint32* status);
    // Fills the line at row from the product (or, failing that, the extra) that the changed cell names.
    Q_INVOKABLE void FindArtikelForBestellung(int row, int column);
    // Fills an extra line from the extra id in its ExtraID cell, priced in the current price group.
    Q_INVOKABLE void FindExtraForBestellung(int row, int column);

    // Complete a line from code as the pickers do: the product with this id (showing the short code) or the
    // extra with this id below the filled line above it, priced in the current price group, then the
    // quantity through the grid's editor, as if typed. False, with the row left free, when there is no such
    // product or extra with a price in the group; the caller tells the user.
    bool TakeProductLine(int row, qint32 produktID, const QString& kurzzeichen, const QString& anzahl);
    bool TakeExtraLine(int row, qint32 produktID, qint32 extraID, const QString& bezeichnung,
                       const QString& anzahl);
    // True when the row holds no line (its currency cell is empty).
    bool IsFree(int row) const;

    // Captions and widths of the two picker lists after they were (re)loaded.
    Q_INVOKABLE void FormatGridProdukte();
    Q_INVOKABLE void FormatGridExtras();

    // The telephone search field's key handler: 13 (Enter) searches the customer by the number in the
    // field and starts a new order for it, after DarfVerwerfen. The field itself takes digits only.
    Q_INVOKABLE void txt_SucheTelefonNummer_KeyPress(int keyAscii);
    // Starts a new order for the customer with this id, after DarfVerwerfen: the way in for a window that
    // knows the customer, since two customers (a family) may share a telephone number. False, with the
    // order shown kept, when the operator keeps it or the customer does not exist (after a message).
    Q_INVOKABLE bool NeueBestellungFuerKunde(qint32 kundenID);

    // The one question before the order shown is cleared or replaced, asked by every way that does so
    // (the window's own commands, closing, and the windows that open an order here). True, and the order
    // is thrown away at once, when nothing would be lost or the operator lets it go: so a further call in
    // the same action asks nothing. False when the operator keeps it; the caller then stops. What is asked
    // when: orders::VerwerfenFrage.
    Q_INVOKABLE bool DarfVerwerfen() override;
    // True when any row of the line grid holds a line.
    bool HatBestellung() const;

    // The price group chosen in combo_PreisGruppe, 1 to 10.
    int PreisGruppe() const;
    // Chooses the price group (1 to 10) as a choice in combo_PreisGruppe would; later lines take its prices.
    void SetPreisGruppe(int gruppe);
    // The order shown is taken over from this web order of the shop (its order number): booking it
    // notes which order the web order became. ClearBestellungMaske forgets it.
    void SetWebBestellung(qint64 webBestellung);

    // The order as the window shows it, for the order stores.
    orders::Bestellung BestellungAusMaske() const;
    // Shows a stored order (after ClearBestellungMaske): header, customer, courier, lines in their rows.
    void ShowBestellung(const orders::GeladeneBestellung& bestellung);
    // Loads the booked order with this number into the window, after DarfVerwerfen.
    void LoadBestellung(qint32 nummer);

    // What the pop-up menus change.
    void SetKonditionen(const QString& text) override;
    void SetKurier(qint32 id, const QString& code) override;
    void RemoveBestellZeile(int row) override;

    // Opening a pre-order from the pre-order list.
    void ShowVorbestellung(const orders::GeladeneBestellung& vorbestellung) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing by any way (Escape, "Schliessen", the close box, the main window's close) asks DarfVerwerfen.
    void closeEvent(QCloseEvent* event) override;

private:
    // Load.
    void ResolveColumns();
    void WriteLabels();
    void HeaderDefaults();
    void ConnectLineGrid();
    void ConnectHeaderGrids();
    void ConnectCommands();

    // Cells.
    QVariant Cell(int row, int column) const;
    double Number(int row, int column) const;
    QString Text(int row, int column) const;
    void SetCell(int row, int column, const QVariant& value) const;
    QVariant Header(int row, int column) const;
    void SetHeader(int row, int column, const QVariant& value) const;
    void WriteEmptyLine(int row) const;
    int FirstFreeRow() const;
    // "Die Bestellung kann höchstens 100 Positionen enthalten.": a line that does not fit is refused.
    void RefuseZuVielePositionen() const;
    void FitAnzahlFormat();
    void FitZeilenHoehen();

    // Lines.
    bool FillLine(int row, const orders::Artikel& artikel, bool produkt);
    void LoadExtrasOf(qint32 produktID);
    void FillPicker(forms::DataControl* control, const QString& statement, const QVariantList& values,
                    const QString& title, const QString& failure);
    void BestellungGrid_BeforeDeleteRow(int row, qint32* status);
    void BestellungGrid_BeforePaste();
    void SetLineAmounts(int row, double preis, double rabatt) const;
    void BlankLine(int row) const;
    void RestoreLineText(int row, int column);
    void RefuseLookup(int row, int column);
    void TakeTypedExtra(int row, int column, const orders::Artikel& extra);
    void SetMWStOnAllLines(double rate);

    // What an edit ending in the line grid offers: the text typed into the cell's editor or pasted into
    // the cell, and the value the window reads from it (or, without a text, the grid's edit value).
    struct Eingabe {
        std::optional<QString> text;
        QLineEdit* editor = nullptr;
        std::optional<double> wert;
    };
    Eingabe ReadEingabe(int row, int column);
    // Lets the grid store the value the window read; false when it cannot be sure of that.
    bool TakeEingabe(const Eingabe& eingabe) const;
    // Ends the edit with the cell's old value.
    void KeepCell(double alt, qint32* status) const;
    // The edit of a price, discount or VAT cell: refused in a free row and outside its range.
    void CheckAmountEdit(int row, int column, qint32* status);
    // The line's amount for this quantity at its article's price in the current price group; nullopt,
    // after the message, when the article has no such price.
    std::optional<double> ArtikelPreis(int row, double menge);

    // Header and totals grids.
    void BestellungDetailsGrid_BeforeBeginEdit(int row, int column, qint32* status);
    void BestellungDetailsGrid_BeforeEndEdit(int row, int column, qint32* status);
    void BestellungDetailsGrid_LfDblClick(int row, int column);

    // Pickers.
    void TabStripArtikel_Click();
    void combo_PreisGruppe_Click();
    void ProdukteGrid_Pick();
    void ExtrasGrid_Pick();
    void SetQuantityThroughEditor(int row, const QString& quantity);

    // Commands.
    void cmdCleanMask_Click();
    void cmdRabatt_Click();
    void StepQuantity(class QComboBox* combo, int step);
    void LayoutQuantityBox(QWidget* box);

    // Booking and booked orders.
    // True when the order has a line; otherwise says so.
    bool HatPositionen() const;
    void cmdSave_Click();
    void cmdVerwaltungSave_Click();
    void cmdVerwaltungDelete_Click();
    void cmdVerwaltungLoad_Click();
    void cmdNextTrx_Click();
    void cmdPreviousTrx_Click();
    void WalkTrx(bool next);
    void AfterStore();
    void cmdPrint_Click();
    // The print question after a store; on Yes the receipt of the order goes to the receipt printers.
    // gespeichert: the order was just stored under its number (a failed receipt says so).
    void AskAndPrint(const orders::Bestellung& bestellung, bool gespeichert);
    std::optional<qint32> ShownTrxNr() const;

    // Quick capture, customer edit, simulated call.
    void cmdKundeSchnellerfassung_Click();
    void cmd_ClientSave_Click();
    void cmd_ClientAbort_Click();
    void cmdKundeEditierung_Click();
    void cmdSimulationISDNCall_Click();

    // Telephone search.
    void SucheKunde();
    // Shows the number of the order shown in the telephone field, which a search kept back puts back.
    void ZeigeTelefon(const QString& nummer);
    // The customer of the order: address, header of a new order and the buttons of an order with a customer.
    void ZeigeKunde(qint32 kundenID);
    void FillHeaderForCustomer(qint32 kundenID);
    void SetButtonsForCustomer();
    void ApplyVerwaltungRights();

    std::unique_ptr<Ui::frmAuftragswesenAuftragserfassung> ui;
    tabulon::CTabulonCtrl* m_BestellungGrid = nullptr;
    tabulon::CTabulonCtrl* m_BestellungDetailsGrid = nullptr;
    tabulon::CTabulonCtrl* m_BestellungTotalGrid = nullptr;
    forms::DataControl* DataControlProdukte = nullptr;
    forms::DataControl* DataControlExtras = nullptr;
    // The pickers follow the master-data stores.
    orders::StammdatenFolgen* m_folgen = nullptr;
    bool m_deleting = false;    // the delete handler removes rows itself
    bool m_pickProdukt = false; // a click on the product list arms the next row change
    bool m_pickExtra = false;   // the same for the extras list
    // DarfVerwerfen's question, with the booked order (or pre-order) shown as it was loaded.
    orders::VerwerfenFrage m_verwerfen;
    bool m_hoheZeilen = false;  // a row of the lines grid was made taller for a long name
    qint32 m_vorbestellung = 0; // the pre-order the shown order was opened from; 0 for none
    qint64 m_webBestellung = 0; // the web order the shown order was taken over from; 0 for none
    // The telephone number of the order shown, as its field shows it.
    QString m_telefon;
    QMetaObject::Connection m_focusConnection;
    // The texts of a paste that land in the quantity, price and discount cells, by row and column, until
    // each cell's edit has read its own.
    QHash<QPair<int, int>, QString> m_eingefuegt;
};
