#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPoint;

namespace orders {

// What the pop-up menus change on the order-entry window; the window implements it and names itself as
// the menus' target while it lives.
class BestellungMenuZiel {
public:
    virtual ~BestellungMenuZiel() = default;
    // Writes the text into the payment-terms cell (1, 5) of BestellungDetailsGrid.
    virtual void SetKonditionen(const QString& text) = 0;
    // Writes the courier's code into the courier cell (2, 1) and sets lngKurierID to its id.
    virtual void SetKurier(qint32 id, const QString& code) = 0;
    // Removes the row of BestellungGrid through its RowSet.Remove, so the grid's row-deletion events run
    // (they recompute the totals); a failure is ignored.
    virtual void RemoveBestellZeile(int row) = 0;
};

// What the booking journal's menu changes on the journal window.
class BuchungJournalMenuZiel {
public:
    virtual ~BuchungJournalMenuZiel() = default;
    // Sorts the journal's list by the sort text ("lng_TrxNr ASC", ...) and formats its grid again.
    virtual void SortBuchungJournal(const QString& sort) = 0;
};

// The form that carries the context menus of order entry and the booking journal; it is never shown
// itself. One program-wide instance (forms::Instance<frmPopUpMenu>()), a hidden top-level widget named
// "frmPopUpMenu". Its menus: mnKonditionen (payment terms), mnKurier (one entry mnKurierName per courier,
// rebuilt each time it opens, so every courier shows once), mnBuchungJournal (the journal sorts) and
// mnBestellungLoschen (deleting an order line). An entry chosen without a target does nothing.
class frmPopUpMenu : public QWidget {
    Q_OBJECT

public:
    frmPopUpMenu();
    ~frmPopUpMenu() override;

    void SetBestellungZiel(BestellungMenuZiel* ziel) { m_bestellung = ziel; }
    BestellungMenuZiel* BestellungZiel() const { return m_bestellung; }
    void SetBuchungJournalZiel(BuchungJournalMenuZiel* ziel) { m_journal = ziel; }
    BuchungJournalMenuZiel* BuchungJournalZiel() const { return m_journal; }

    QMenu* mnKonditionen() const { return m_konditionen; }
    QMenu* mnKurier() const { return m_kurier; }
    QMenu* mnBuchungJournal() const { return m_buchungJournal; }
    QMenu* mnBestellungLoschen() const { return m_bestellungLoschen; }

    // The last right-clicked row of BestellungGrid, which "Löschen" removes; negative: none.
    int lngPopupRow = -1;

    // Pops a menu up at a screen position without waiting for the choice. The line menu first takes
    // the right-clicked row.
    void PopUpKonditionen(const QPoint& globalPos);
    void PopUpKurier(const QPoint& globalPos);
    void PopUpBuchungJournal(const QPoint& globalPos);
    void PopUpBestellungLoschen(int row, const QPoint& globalPos);

    // Refills mnKurier from the courier table.
    void RefreshKurierListe();

private:
    BestellungMenuZiel* m_bestellung = nullptr;
    BuchungJournalMenuZiel* m_journal = nullptr;
    QMenu* m_konditionen;
    QMenu* m_kurier;
    QMenu* m_buchungJournal;
    QMenu* m_bestellungLoschen;

    void mnKurierName_Click(QAction* entry);
};

} // namespace orders
