/*
 * An invisible widget owns four context menus: payment terms, couriers, the booking journal's sort
 * order, and deleting an order line. Each fixed entry passes its value through a lambda to the
 * target held in m_bestellung or m_journal; with no target set, a choice does nothing. The courier
 * menu is refilled from the database each time it opens. The row to delete is stored just before
 * its menu pops up.
 */
#include "app/orders/frmPopUpMenu.h"

#include "app/masterdata/modVerwaltungKuriere.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"

#include <QAction>
#include <QMenu>

namespace orders {

namespace {

struct Eintrag {
    const char* name;
    const char* caption;
    // May differ from the caption: "Eurocard" writes "Euro/Mastercard". For the journal it is the
    // ORDER BY clause.
    const char* value; // what the entry writes or sorts by
};

// Entries appear in the menu in this order.
constexpr Eintrag kKonditionen[] = {
    {"mnKonditionenCash", "Cash", "Cash"},
    {"mnKonditionenEC", "EC", "EC"},
    {"mnKonditionenPostcard", "Postcard", "Postcard"},
    {"mnKonditionenVisa", "Visa", "Visa"},
    {"mnKonditionenMastercard", "Eurocard", "Euro/Mastercard"},
    {"mnKonditionenDiners", "Diners", "Diners"},
    {"mnKonditionenAmex", "American Express", "American Express"},
    {"mnKonditionenQuittung", "Quittung", "Quittung"},
    {"mnKonditionenRechnung", "Rechnung", "Rechnung"},
    {"mnKonditionenAbgeholt", "abgeholt", "abgeholt"},
    {"mnKonditionenGeliefert", "geliefert", "geliefert"},
};

constexpr Eintrag kBuchungJournal[] = {
    {"mnBuchungJournalDatum", "Datum", "lng_BestellDatum ASC"},
    {"mnBuchungJournalAuftragsNr", "Auftrags-Nr", "lng_TrxNr ASC"},
    {"mnBuchungJournalBuchung", "Buchung", "txt_Buchungstext ASC"},
    {"mnBuchungJournalKurier", "Kurier", "txt_Kurier ASC"},
    {"mnBuchungJournalBetrag", "Betrag", "dbl_TotalMitMWSt ASC"},
};

QMenu* MakeMenu(QWidget* parent, const char* name, const char* caption)
{
    // Parented to the pop-up widget, so each menu is deleted with it.
    auto* menu = new QMenu(QString::fromUtf8(caption), parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

template <std::size_t N, class Handler>
void AddEntries(QMenu* menu, const Eintrag (&entries)[N], Handler handler)
{
    for (const Eintrag& entry : entries) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        const QString value = QString::fromUtf8(entry.value);
        // The value is captured per entry, so each action passes its own text; the menu is the
        // context, so the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, menu, [handler, value] { handler(value); });
    }
}

} // namespace

frmPopUpMenu::frmPopUpMenu()
    : m_konditionen(MakeMenu(this, "mnKonditionen", "Konditionen")),
      m_kurier(MakeMenu(this, "mnKurier", "Kurier")),
      m_buchungJournal(MakeMenu(this, "mnBuchungJournal", "BuchungJournal")),
      m_bestellungLoschen(MakeMenu(this, "mnBestellungLoschen", "BestellungLoschen"))
{
    setObjectName(QStringLiteral("frmPopUpMenu"));
    // The widget exists only as the menus' owner and never appears on screen.
    setAttribute(Qt::WA_DontShowOnScreen);

    AddEntries(m_konditionen, kKonditionen, [this](const QString& text) {
        if (m_bestellung) {
            m_bestellung->SetKonditionen(text);
        }
    });
    AddEntries(m_buchungJournal, kBuchungJournal, [this](const QString& sort) {
        if (m_journal) {
            m_journal->SortBuchungJournal(sort);
        }
    });
    QAction* loschen = m_bestellungLoschen->addAction(QStringLiteral("Löschen"));
    loschen->setObjectName(QStringLiteral("mnBestellungLoschenLoschen"));
    connect(loschen, &QAction::triggered, this, [this] {
        // A negative row (a click outside the rows) removes nothing.
        if (m_bestellung && lngPopupRow >= 0) {
            m_bestellung->RemoveBestellZeile(lngPopupRow);
        }
    });

    // Refilled on each opening, so couriers changed in master data appear at once.
    connect(m_kurier, &QMenu::aboutToShow, this, &frmPopUpMenu::RefreshKurierListe);
    // Fires for any action in the menu; mnKurierName_Click filters by object name.
    connect(m_kurier, &QMenu::triggered, this, &frmPopUpMenu::mnKurierName_Click);
    // Filled once up front as well, so the menu has entries before its first opening.
    RefreshKurierListe();
}

frmPopUpMenu::~frmPopUpMenu() = default;

void frmPopUpMenu::RefreshKurierListe()
{
    try {
        masterdata::FillKurierListe(m_kurier);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Kurier"),
                       QStringLiteral("Die Kuriere konnten nicht gelesen werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

void frmPopUpMenu::mnKurierName_Click(QAction* entry)
{
    if (m_bestellung && entry->objectName() == QLatin1String("mnKurierName")) {
        // The action's data is taken as the courier id and its text as the code written to the
        // order.
        m_bestellung->SetKurier(entry->data().toInt(), entry->text());
    }
}

void frmPopUpMenu::PopUpKonditionen(const QPoint& globalPos)
{
    m_konditionen->popup(globalPos);
}

void frmPopUpMenu::PopUpKurier(const QPoint& globalPos)
{
    m_kurier->popup(globalPos);
}

void frmPopUpMenu::PopUpBuchungJournal(const QPoint& globalPos)
{
    m_buchungJournal->popup(globalPos);
}

void frmPopUpMenu::PopUpBestellungLoschen(int row, const QPoint& globalPos)
{
    // Stored before popup, which returns at once; the Löschen action reads the row later, when it
    // is triggered.
    lngPopupRow = row;
    m_bestellungLoschen->popup(globalPos);
}

} // namespace orders
