#pragma once

// What the report window tests share: the program folder of the mask-window tests (databases open,
// settings loaded, prints recorded as PDF files), orders put straight into the order tables with bound
// values, a fixed clock, and a stand-in for the order-entry window that records which order it loaded.

#include "app/core/WorkingWindows.h"
#include "app/core/modMDI.h"
#include "platform/forms/DataControl.h"
#include "platform/util/Clock.h"
#include "platform/util/OleDate.h"

#include "masterdata/MaskWindowTest.h"
#include "masterdata/MasterDataTest.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QWidget>

namespace rwtest {

using mdtest::Insert;

inline qint32 AddKurier(const QString& code)
{
    return Insert(QStringLiteral("tbl_Verwaltung_Kuriere"), {"txt_Kurzzeichen", "txt_Bezeichnung"},
                  {code, code});
}

inline qint32 AddKunde(const QString& name, const QString& ort, const QString& telefon = QString(),
                       const QString& natel = QString())
{
    return Insert(QStringLiteral("tbl_Verwaltung_Kunden"),
                  {"txt_Name", "txt_Vorname", "txt_Strasse", "txt_PLZ", "txt_Ort", "txt_Telefon",
                   "dbl_Telefon", "txt_Natel", "dbl_Natel"},
                  {name, QStringLiteral("Anna"), QStringLiteral("Gasse 1"), QStringLiteral("8000"), ort,
                   telefon, telefon.isEmpty() ? QVariant() : QVariant(telefon.toDouble()), natel,
                   natel.isEmpty() ? QVariant() : QVariant(natel.toDouble())});
}

inline qint32 AddKategorie(const QString& name)
{
    return Insert(QStringLiteral("tbl_Verwaltung_ProdukteKategorien"), {"txt_ProduktGruppe"}, {name});
}

inline qint32 AddProdukt(const QString& code, qint32 kategorie)
{
    return Insert(QStringLiteral("tbl_Verwaltung_Produkte"),
                  {"txt_Kurzzeichen", "txt_Produkt", "lng_ProduktGruppe"}, {code, code, kategorie});
}

struct Order {
    int trxNr = 0;
    qint32 kunde = -1;
    qint32 kurier = -1;
    QDate datum;
    QTime zeit = QTime(12, 0);
    double total = 0;
    double mwst = 0;
    QString konditionen = QStringLiteral("Cash");
};

// An order header as the order store writes it: the day in its number, date, text and date-time forms;
// a cancelled order carries the customer and courier -1, the conditions "gelöscht" and no amounts.
inline void AddOrder(const Order& o)
{
    const int day = util::OleDay(o.datum);
    Insert(QStringLiteral("tbl_Auftragswesen_Bestellungen_Master"),
           {"lng_TrxNr", "lng_KundenID", "lng_KurierID", "lng_BestellDatum", "date_BestellDatum",
            "time_BestellZeit", "dbl_BestellDatumNow", "txt_Konditionen", "lng_LieferDatum",
            "txt_LieferDatum", "dbl_SummeOhneMWSt", "dbl_MWStBetrag", "dbl_TotalMitMWSt"},
           {o.trxNr, o.kunde, o.kurier, day, double(day), o.zeit.toString(QStringLiteral("HH:mm")),
            day + o.zeit.msecsSinceStartOfDay() / 86400000.0, o.konditionen, day,
            o.datum.toString(QStringLiteral("dd/MM/yyyy")), o.total - o.mwst, o.mwst, o.total});
}

inline void CancelOrder(int trxNr, const QDate& datum)
{
    AddOrder(Order{trxNr, -1, -1, datum, QTime(12, 0), 0, 0, QStringLiteral("gelöscht")});
}

// An order line (product or extra line) with its amounts; the line time is the order's.
inline void AddLine(int trxNr, int position, qint32 produkt, double menge, double preis, double rabatt,
                    double ohneMWSt)
{
    const QVariant zeit = core::MainConnection.Scalar(
        QStringLiteral(
            "SELECT dbl_BestellDatumNow FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_TrxNr = ?"),
        {trxNr});
    Insert(QStringLiteral("tbl_Auftragswesen_Bestellungen_Details"),
           {"dbl_TrxNr", "lng_TrxNrMaster", "lng_ProduktID", "flag_IsProdukt", "dbl_Menge", "dbl_MengeIntern",
            "dbl_PreisMitMWSt", "dbl_Rabatt", "dbl_PreisOhneMWSt", "dbl_BestellZeitDouble"},
           {trxNr + position * 0.01, trxNr, produkt, 1, menge, menge, preis, rabatt, ohneMWSt, zeit});
}

// Stands in for the order-entry window: it has the order-number field and records every loaded order.
class FakeAuftragserfassung : public QWidget {
    Q_OBJECT
public:
    FakeAuftragserfassung()
    {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("txt_AuftragsNr"));
    }
    Q_INVOKABLE void LoadBestellung(qint32 number)
    {
        loaded << QStringLiteral("%1:%2").arg(number).arg(findChild<QLineEdit*>()->text());
    }
    QStringList loaded; // "number:text of txt_AuftragsNr at the load"
};

// Fixes "now" for the test's lifetime.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& now) { util::SetNow(now); }
    ~FixedClock() { util::SetNow(QDateTime()); }
};

// The program folder of a test, with "now" fixed while it lives.
class ProgramAt : public FixedClock, public mwtest::Program {
public:
    explicit ProgramAt(const QDateTime& now) : FixedClock(now) {}
};

// The printer dialog's next answer: print on the test printer.
inline void QueueDrucker(testsupport::ScriptedDialogs& dialogs)
{
    dialogs.QueuePrinter(
        forms::PrinterChoice{mwtest::kDrucker.driver, mwtest::kDrucker.name, mwtest::kDrucker.port, 1});
}

// Prints from the window's print button on the test printer.
inline void Print(QWidget* window, testsupport::ScriptedDialogs& dialogs)
{
    QueueDrucker(dialogs);
    window->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
}

} // namespace rwtest
