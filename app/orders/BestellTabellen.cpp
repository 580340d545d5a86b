/*
 * Writes one order into a master/details table pair and reads it back for the order window; the
 * booked orders and the pre-orders share this code and differ only in table names.
 * WriteBestellKopf checks the dates, times, customer and courier, and stores sums computed from
 * the lines; it returns the order number, either the one given or the one the database assigned.
 * WriteBestellZeilen then writes the lines under that number, each keyed by number plus position
 * times 0.01. ReadBestellung reverses this: it decodes each line key into a grid row, looks up
 * names once per load through Stammdaten, and renumbers the lines from 0 without gaps.
 */
#include "app/orders/BestellTabellen.h"

#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/orders/BestellungRechnung.h"
#include "platform/forms/Dialogs.h"
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"
#include "platform/util/TimeOfDay.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <vector>

namespace orders {

namespace {

// A time cell as stored: "" stays "", a time becomes "HH:MM".
QString StoredTime(const QString& text, const char* what)
{
    // Blank or whitespace-only text counts as no time and is stored empty rather than refused.
    if (text.trimmed().isEmpty()) {
        return QString();
    }
    // An unparseable time throws with the field's label, e.g. "Die Lieferzeit \"25:99\" ist keine
    // gültige Uhrzeit.", and a parsed one is rewritten in the stored format.
    const std::optional<QTime> time = util::ParseTimeOfDay(text);
    if (!time) {
        throw db::Error(
            QStringLiteral("%1 \"%2\" ist keine gültige Uhrzeit.").arg(QLatin1String(what), text));
    }
    return util::FormatTimeOfDay(*time);
}

void RequireDate(const QDate& date, const char* what)
{
    if (!date.isValid()) {
        throw db::Error(QStringLiteral("%1 ist kein gültiges Datum.").arg(QLatin1String(what)));
    }
}

// Turns a failed execution into db::Error and passes along the SQL text, so callers see only one
// exception type.
void Exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec()) {
        throw db::Error::FromDriver(query.lastError(), sql);
    }
}

// Refuses an order whose customer or courier is not stored (deleted while the order was open, or a courier
// code that names none): read in the writer's transaction, so no other write comes between the check and
// the row.
void RequireStammdaten(db::Connection& connection, const BestellKopf& kopf)
{
    // Scalar gives a null value when no row matches; any returned row counts as stored. The table
    // name is spliced into the SQL, but the id is bound.
    const auto stored = [&connection](const char* table, qint32 id) {
        return !connection
                    .Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE lng_ID = ?").arg(QLatin1String(table)),
                            {id})
                    .isNull();
    };
    if (!stored("tbl_Verwaltung_Kunden", kopf.lng_KundenID)) {
        throw db::Error(QStringLiteral("Der Kunde dieser Bestellung existiert nicht."));
    }
    if (!stored("tbl_Verwaltung_Kuriere", kopf.lng_KurierID)) {
        throw db::Error(QStringLiteral("Der Kurier dieser Bestellung existiert nicht."));
    }
}

// A statement that fails to prepare throws here, before any value is bound.
QSqlQuery Prepare(db::Connection& connection, const QString& sql)
{
    QSqlQuery query(connection.Database());
    if (!query.prepare(sql)) {
        throw db::Error::FromDriver(query.lastError(), sql);
    }
    return query;
}

// Master-data lookups of one load: a product or extra named on several lines is looked up once.
class Stammdaten {
public:
    QString ProduktKurzzeichen(qint32 id)
    {
        return lookup(m_kurzzeichen, id, masterdata::GetProduktKurzzeichen);
    }
    QString ProduktBezeichnung(qint32 id)
    {
        return lookup(m_produkte, id, masterdata::GetProduktBezeichnung);
    }
    QString ExtraBezeichnung(qint32 id)
    {
        return lookup(m_extras, id, masterdata::GetProduktExtraBezeichnung);
    }

private:
    QHash<qint32, QString> m_kurzzeichen;
    QHash<qint32, QString> m_produkte;
    QHash<qint32, QString> m_extras;

    // Whatever get returns is cached, including an empty name, so an id that is no longer known is
    // also asked for only once. The cache lives as long as its Stammdaten, which is one
    // ReadBestellung call.
    static QString lookup(QHash<qint32, QString>& cache, qint32 id, QString (*get)(qint32))
    {
        auto it = cache.constFind(id);
        if (it == cache.constEnd()) {
            it = cache.insert(id, get(id));
        }
        return *it;
    }
};

} // namespace

const BestellTabellen& BestellungenTabellen()
{
    // The local static is built on the first call and shared afterwards; C++ makes that first
    // initialisation thread-safe.
    static const BestellTabellen tabellen{QStringLiteral("tbl_Auftragswesen_Bestellungen_Master"),
                                          QStringLiteral("tbl_Auftragswesen_Bestellungen_Details")};
    return tabellen;
}

const BestellTabellen& VorbestellungenTabellen()
{
    static const BestellTabellen tabellen{QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master"),
                                          QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details")};
    return tabellen;
}

QString ZuVielePositionenText()
{
    return QStringLiteral("Die Bestellung kann höchstens %1 Positionen enthalten.").arg(kBestellZeilen);
}

void ReportUebersprungeneZeilen(const GeladeneBestellung& geladen)
{
    // Nothing is shown for a load that skipped no lines.
    if (geladen.UebersprungeneZeilen > 0) {
        forms::Message(
            QStringLiteral("Bestellung laden"),
            QStringLiteral(
                "%1 gespeicherte Bestellzeile(n) mit ungültiger Zeilennummer wurden nicht geladen.")
                .arg(geladen.UebersprungeneZeilen),
            forms::Icon::Warning);
    }
}

double BestellZeitpunkt(const BestellKopf& kopf)
{
    const std::optional<QTime> zeit = util::ParseTimeOfDay(kopf.BestellZeit);
    // For example, a date with day number D and Bestellzeit "12:00" gives D + 0.5. An empty or
    // unparseable time adds 0.
    return util::OleDay(kopf.BestellDatum) + (zeit ? util::DayFraction(*zeit) : 0.0);
}

qint32 WriteBestellKopf(db::Connection& connection, const BestellTabellen& tabellen,
                        std::optional<qint32> nummer, const Bestellung& bestellung)
{
    const BestellKopf& kopf = bestellung.Kopf;
    RequireDate(kopf.BestellDatum, "Das Bestelldatum");
    RequireDate(kopf.LieferDatum, "Das Lieferdatum");
    const QString bestellZeit = StoredTime(kopf.BestellZeit, "Die Bestellzeit");
    const QString lieferzeit = StoredTime(kopf.Lieferzeit, "Die Lieferzeit");
    RequireStammdaten(connection, kopf);
    // The header carries the sums of the lines written with it, so the two never disagree.
    QList<TotalZeile> zeilen;
    for (const BestellZeile& zeile : bestellung.Zeilen) {
        zeilen << TotalZeile{zeile.Preis, zeile.Rabatt, zeile.MWSt, zeile.PreisOhneMWSt};
    }
    const KopfSummen summen = BerechneKopfSummen(zeilen);

    const QString sql =
        QStringLiteral(
            "INSERT INTO %1 (lng_TrxNr, lng_KundenID, lng_KurierID, lng_BestellDatum, date_BestellDatum, "
            "time_BestellZeit, dbl_BestellDatumNow, time_Lieferzeit, txt_Konditionen, lng_LieferDatum, "
            "txt_LieferDatum, dbl_SummeOhneMWSt, dbl_MWStBetrag, dbl_TotalMitMWSt) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(tabellen.Master);
    QSqlQuery query = Prepare(connection, sql);
    query.addBindValue(nummer ? QVariant(*nummer) : QVariant(QMetaType(QMetaType::Int)));
    query.addBindValue(kopf.lng_KundenID);
    query.addBindValue(kopf.lng_KurierID);
    query.addBindValue(util::OleDay(kopf.BestellDatum));
    query.addBindValue(util::ToOleDate(kopf.BestellDatum));
    query.addBindValue(bestellZeit);
    query.addBindValue(BestellZeitpunkt(kopf));
    query.addBindValue(lieferzeit);
    query.addBindValue(kopf.Konditionen);
    query.addBindValue(util::OleDay(kopf.LieferDatum));
    // The delivery date is also stored as text, besides its day number.
    query.addBindValue(util::FormatGermanDate(kopf.LieferDatum, u"dd/MM/yyyy"));
    query.addBindValue(summen.netto);
    query.addBindValue(summen.mwst);
    query.addBindValue(summen.total);
    Exec(query, sql);
    // lastInsertId is used only when the database assigned the number; a given number is returned
    // unchanged.
    return nummer ? *nummer : query.lastInsertId().toInt();
}

void WriteBestellZeilen(db::Connection& connection, const BestellTabellen& tabellen, qint32 nummer,
                        const Bestellung& bestellung)
{
    const QString sql =
        QStringLiteral(
            "INSERT INTO %1 (dbl_TrxNr, lng_TrxNrMaster, lng_ProduktID, flag_IsProdukt, lng_ExtraID, "
            "dbl_Menge, "
            "dbl_MengeIntern, \"txt_Stückelung\", lng_Einheit, txt_Ccy, dbl_PreisMitMWSt, dbl_Rabatt, "
            "dbl_MWStSatz, dbl_PreisOhneMWSt, dbl_BestellZeitDouble) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(tabellen.Details);
    // The statement is prepared once, and each line only rebinds its values.
    QSqlQuery query = Prepare(connection, sql);
    const double zeitpunkt = BestellZeitpunkt(bestellung.Kopf);
    // The lines are numbered from the first in their order: rows the window left empty between them
    // leave no gaps in the keys.
    int position = 0;
    // QMap iterates in ascending key order, so positions follow the grid from top to bottom.
    for (auto it = bestellung.Zeilen.constBegin(); it != bestellung.Zeilen.constEnd(); ++it) {
        const int row = it.key();
        // A bad row throws partway through the loop, after earlier lines were inserted. Discarding
        // those inserts is left to the caller's transaction.
        if (row < 0 || row >= kBestellZeilen) {
            throw db::Error(
                QStringLiteral("Die Bestellzeile %1 liegt ausserhalb der Bestellung.").arg(row + 1));
        }
        const BestellZeile& zeile = it.value();
        ++position;
        // For example, number 500 with lines in grid rows 0, 4 and 7 gets keys 500.01, 500.02 and
        // 500.03.
        query.bindValue(0, nummer + position * 0.01);
        query.bindValue(1, nummer);
        query.bindValue(2, zeile.ProduktID);
        query.bindValue(3, zeile.IsProdukt);
        query.bindValue(4, zeile.ExtraID);
        query.bindValue(5, zeile.Anzahl);
        query.bindValue(6, zeile.AnzahlIntern);
        query.bindValue(7, zeile.Einheit);
        query.bindValue(8, zeile.EinheitAnzahl);
        query.bindValue(9, zeile.Ccy);
        query.bindValue(10, zeile.Preis);
        query.bindValue(11, zeile.Rabatt);
        query.bindValue(12, zeile.MWSt);
        query.bindValue(13, zeile.PreisOhneMWSt);
        query.bindValue(14, zeitpunkt);
        Exec(query, sql);
    }
}

void DeleteBestellRows(db::Connection& connection, const BestellTabellen& tabellen, qint32 nummer)
{
    // An unknown number matches no rows and deletes nothing, without an error.
    connection.Execute(QStringLiteral("DELETE FROM %1 WHERE lng_TrxNr = ?").arg(tabellen.Master), {nummer});
    connection.Execute(QStringLiteral("DELETE FROM %1 WHERE lng_TrxNrMaster = ?").arg(tabellen.Details),
                       {nummer});
}

GeladeneBestellung ReadBestellung(db::Connection& connection, const BestellTabellen& tabellen, qint32 nummer)
{
    GeladeneBestellung geladen;
    BestellKopf& kopf = geladen.Daten.Kopf;

    QSqlQuery master = connection.Query(
        QStringLiteral("SELECT * FROM %1 WHERE lng_TrxNr = ?").arg(tabellen.Master), {nummer});
    // Only the first matching header is read. Without one, KopfGefunden stays false and kopf keeps
    // its defaults, while the lines are still read below.
    if (master.next()) {
        const QSqlRecord row = master.record();
        geladen.KopfGefunden = true;
        kopf.lng_TrxNr = row.value(QStringLiteral("lng_TrxNr")).toInt();
        kopf.lng_KundenID = row.value(QStringLiteral("lng_KundenID")).toInt();
        kopf.lng_KurierID = row.value(QStringLiteral("lng_KurierID")).toInt();
        // Customer id -1 marks a cancelled order, so the courier and address lookups are skipped
        // for it.
        geladen.Storniert = kopf.lng_KundenID == -1;
        if (!geladen.Storniert) {
            kopf.Kurier = masterdata::GetKurierKurzzeichen(kopf.lng_KurierID);
            geladen.KundenAdresse = masterdata::GetKundenAdresse(kopf.lng_KundenID);
        }
        kopf.BestellDatum = util::DateFromOleDate(row.value(QStringLiteral("lng_BestellDatum")).toDouble());
        kopf.BestellZeit = row.value(QStringLiteral("time_BestellZeit")).toString();
        kopf.Lieferzeit = row.value(QStringLiteral("time_Lieferzeit")).toString();
        kopf.Konditionen = row.value(QStringLiteral("txt_Konditionen")).toString();
        kopf.LieferDatum = util::DateFromOleDate(row.value(QStringLiteral("lng_LieferDatum")).toDouble());
        BestellTotale& totale = geladen.Daten.Totale;
        totale.SummeOhneMWSt = row.value(QStringLiteral("dbl_SummeOhneMWSt")).toDouble();
        // The single stored VAT amount is loaded into MWStSatz1, and MWStSatz3 stays 0.
        totale.MWStSatz1 = row.value(QStringLiteral("dbl_MWStBetrag")).toDouble();
        totale.TotalMitMWSt = row.value(QStringLiteral("dbl_TotalMitMWSt")).toDouble();
    }
    // Releases the header result before the lines query runs on the same connection.
    master.finish();

    Stammdaten stammdaten;
    // Lines by their stored row; older orders may have empty rows between them, which are not shown.
    std::vector<std::pair<int, BestellZeile>> gelesen;
    QSqlQuery lines = connection.Query(
        QStringLiteral(
            "SELECT dbl_TrxNr, lng_TrxNrMaster, lng_ProduktID, flag_IsProdukt, lng_ExtraID, dbl_Menge, "
            "dbl_MengeIntern, \"txt_Stückelung\", lng_Einheit, txt_Ccy, dbl_PreisMitMWSt, dbl_Rabatt, "
            "dbl_MWStSatz, dbl_PreisOhneMWSt FROM %1 WHERE lng_TrxNrMaster = ?")
            .arg(tabellen.Details),
        {nummer});
    while (lines.next()) {
        // The hundredths of the key give the row; rounding absorbs the error of the binary fraction, but
        // a key that lies between two rows or outside the grid names no row.
        const double hundredths = (lines.value(0).toDouble() - lines.value(1).toDouble()) * 100.0;
        const int row = qRound(hundredths) - 1;
        if (row < 0 || row >= kBestellZeilen || std::abs(hundredths - (row + 1)) > 0.1) {
            ++geladen.UebersprungeneZeilen;
            continue;
        }
        BestellZeile zeile;
        zeile.ProduktID = lines.value(2).toInt();
        zeile.IsProdukt = lines.value(3).toInt();
        zeile.ExtraID = lines.value(4).toInt();
        zeile.Anzahl = lines.value(5).toDouble();
        zeile.AnzahlIntern = lines.value(6).toDouble();
        zeile.Einheit = lines.value(7).toString();
        zeile.EinheitAnzahl = lines.value(8).toInt();
        zeile.Ccy = lines.value(9).toString();
        zeile.Preis = lines.value(10).toDouble();
        zeile.Rabatt = lines.value(11).toDouble();
        zeile.MWSt = lines.value(12).toDouble();
        zeile.PreisOhneMWSt = lines.value(13).toDouble();
        // Only product lines get a code. An extra line gets just the extra's name, and its
        // Kurzzeichen stays empty.
        if (zeile.IsProdukt == 1) {
            zeile.Kurzzeichen = stammdaten.ProduktKurzzeichen(zeile.ProduktID);
            zeile.Bezeichnung = stammdaten.ProduktBezeichnung(zeile.ProduktID);
        } else {
            zeile.Bezeichnung = stammdaten.ExtraBezeichnung(zeile.ExtraID);
        }
        gelesen.emplace_back(row, zeile);
    }
    // A stable sort keeps the read order of lines whose keys decode to the same row. Both lines
    // are kept, one after the other.
    std::stable_sort(gelesen.begin(), gelesen.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int position = 0;
    // Renumbering closes the gaps: stored rows 0, 4 and 7 load as 0, 1 and 2.
    for (const auto& [row, zeile] : gelesen) {
        geladen.Daten.Zeilen.insert(position++, zeile);
    }
    return geladen;
}

} // namespace orders
