#pragma once

// What the order-store tests share: a program folder of the test's own with the demo restaurant,
// MainConnection open on it, the settings loaded, scripted dialogs, and orders built as records.

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/Bestellung.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestProgramFolder.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace ordertest {

class Fixture {
public:
    Fixture()
        : m_folder(
              std::make_unique<testsupport::TestProgramFolder>(testsupport::TestProgramFolder::Content::Demo))
    {
        if (m_folder->isValid()) {
            core::MainConnection.Open(m_folder->databasePath(QStringLiteral("DBTellaro")),
                                      db::OpenMode::ReadWrite, true);
            core::LoadSystemEinstellungen();
        }
    }
    ~Fixture()
    {
        core::MainConnection.Close();
        core::SystemEinstellungen = {};
    }

    bool isValid() const { return m_folder->isValid() && core::MainConnection.IsOpen(); }
    QString error() const { return m_folder->error(); }
    testsupport::ScriptedDialogs& dialogs() { return *m_dialogs; }

private:
    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
    testsupport::ScriptedDialogsGuard m_dialogs;
};

inline QVariant Scalar(const QString& sql, const QVariantList& values = {})
{
    return core::MainConnection.Scalar(sql, values);
}

inline int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                 const QVariantList& values = {})
{
    return Scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
}

// The demo's product with the lowest id, and the extra with the lowest id.
inline qint32 FirstProdukt()
{
    return Scalar(QStringLiteral("SELECT min(lng_ID) FROM tbl_Verwaltung_Produkte")).toInt();
}
inline qint32 FirstExtra()
{
    return Scalar(QStringLiteral("SELECT min(lng_ID) FROM tbl_Verwaltung_ProdukteExtras")).toInt();
}

// A product line (price 10 + row, VAT 8.1 %) or an extra line of the demo data.
inline orders::BestellZeile Zeile(int row, bool produkt = true)
{
    orders::BestellZeile zeile;
    zeile.ProduktID = FirstProdukt();
    zeile.IsProdukt = produkt ? 1 : 0;
    zeile.ExtraID = produkt ? 0 : FirstExtra();
    zeile.Kurzzeichen = produkt ? QStringLiteral("X") : QString();
    zeile.Bezeichnung = QStringLiteral("Zeile %1").arg(row);
    zeile.Anzahl = 2;
    zeile.AnzahlIntern = 2;
    zeile.Einheit = QStringLiteral("Stk");
    zeile.EinheitAnzahl = 1;
    zeile.Ccy = QStringLiteral("CHF");
    zeile.Preis = 10 + row;
    zeile.Rabatt = 0.5;
    zeile.MWSt = 8.1;
    zeile.PreisOhneMWSt = (10 + row - 0.5) / 1.081;
    return zeile;
}

// An order of the demo's first customer and courier, taken on 7 December 2026 at 18:30, delivered the
// next day at 19:15, with product lines in the given grid rows.
inline orders::Bestellung Order(std::initializer_list<int> rows = {0, 1, 3})
{
    orders::Bestellung bestellung;
    orders::BestellKopf& kopf = bestellung.Kopf;
    kopf.lng_KundenID = Scalar(QStringLiteral("SELECT min(lng_ID) FROM tbl_Verwaltung_Kunden")).toInt();
    kopf.lng_KurierID = Scalar(QStringLiteral("SELECT min(lng_ID) FROM tbl_Verwaltung_Kuriere")).toInt();
    kopf.BestellDatum = QDate(2026, 12, 7);
    kopf.BestellZeit = QStringLiteral("18:30");
    kopf.Lieferzeit = QStringLiteral("19:15");
    kopf.Konditionen = QStringLiteral("Bar");
    kopf.LieferDatum = QDate(2026, 12, 8);
    for (int row : rows) {
        bestellung.Zeilen.insert(row, Zeile(row));
    }
    for (const orders::BestellZeile& zeile : std::as_const(bestellung.Zeilen)) {
        bestellung.Totale.TotalMitMWSt += zeile.Preis - zeile.Rabatt;
        bestellung.Totale.SummeOhneMWSt += zeile.PreisOhneMWSt;
    }
    bestellung.Totale.MWStSatz1 = bestellung.Totale.TotalMitMWSt - bestellung.Totale.SummeOhneMWSt;
    return bestellung;
}

// Makes the n-th line insert into the table fail (n counted from 1 per order number).
inline void FailLineInsert(const QString& detailsTable, int n)
{
    core::MainConnection.Execute(
        QStringLiteral("CREATE TEMP TRIGGER fail_line BEFORE INSERT ON %1 WHEN (SELECT Count(*) FROM %1 "
                       "WHERE lng_TrxNrMaster = NEW.lng_TrxNrMaster) = %2 BEGIN SELECT RAISE(ABORT, "
                       "'Testfehler'); END")
            .arg(detailsTable)
            .arg(n - 1));
}

} // namespace ordertest
