#include "app/orders/BestellungDruck.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/BestellungRechnung.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportJob.h"
#include "platform/util/GermanDate.h"

#include <QStringList>

namespace orders {

namespace {

// Amounts as the receipt shows them: two decimals with "." (what the staged texts are read back as).
QString Betrag(double value)
{
    return QString::number(value, 'f', 2);
}

// Stages the receipt's rows: one ZusatzInfo row (header, totals, the VAT rows, the advertising line) and
// one BestellReport row per line. Runs inside the print's write transaction on the staging connection.
void StageBeleg(db::Connection& print, const Bestellung& bestellung, const QString& adresse)
{
    print.Execute(QStringLiteral("DELETE FROM BestellReport"));
    QList<TotalZeile> totalZeilen;
    double totalRabatt = 0;
    // One receipt row per line, in their order and without empty rows between them, so a receipt is as
    // long as its lines. Every line is printed, also one whose name is no longer known: the receipt adds
    // up as stored.
    for (const BestellZeile& zeile : bestellung.Zeilen) {
        const bool bepreist = zeile.Preis != 0;
        // A line without a quantity shows its amount as the unit price instead of dividing by zero.
        const double stueckpreis = zeile.Anzahl != 0 ? zeile.Preis / zeile.Anzahl : zeile.Preis;
        print.Execute(
            QStringLiteral("INSERT INTO BestellReport (Kurzzeichen, Einheit, Bezeichnung, CCy, Anzahl, "
                           "\"Preis/Stk\", \"Preis/Total\", Rabatt, \"PreisOhneMWSt/Total\", MWSt) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {zeile.Kurzzeichen, zeile.Einheit, zeile.Bezeichnung, zeile.Ccy,
             zeile.Anzahl != 0 ? Betrag(zeile.Anzahl) : QString(), bepreist ? Betrag(stueckpreis) : QString(),
             bepreist ? Betrag(zeile.Preis) : QString(), bepreist ? Betrag(zeile.Rabatt) : QString(),
             bepreist ? Betrag(zeile.PreisOhneMWSt) : QString(), bepreist ? Betrag(zeile.MWSt) : QString()});
        totalZeilen << TotalZeile{zeile.Preis, zeile.Rabatt, zeile.MWSt, zeile.PreisOhneMWSt};
        totalRabatt += zeile.Rabatt;
    }
    const core::SystemEinstellungenRecord& einstellungen = core::SystemEinstellungen;
    // Each line's VAT in exactly one row, as the order window sums it, so the rows add up to the order's
    // VAT whatever the two rates are.
    const Totals mwst = BerechneTotals(totalZeilen, einstellungen.dbl_MWStSatz1, einstellungen.dbl_MWStSatz3);
    const BestellKopf& kopf = bestellung.Kopf;
    print.Execute(QStringLiteral("DELETE FROM ZusatzInfo"));
    print.Execute(
        QStringLiteral(
            "INSERT INTO ZusatzInfo (Adresse, Auftragsnummer, Kundennummer, Kurier, Datum, Bestellzeit, "
            "Lieferzeit, \"MWSt-Nr\", Konditionen, Lieferung, TotalRabatt, TotalPreis, \"MWST-Satz\", "
            "Werbung, MWStSatz1, MWStSatz2, MWStBetrag1, MWStBetrag2, MWStBetragAndere) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {adresse, kopf.lng_TrxNr, kopf.lng_KundenID, kopf.Kurier,
         util::FormatGermanDate(kopf.BestellDatum, u"dd/MM/yyyy"), kopf.BestellZeit, kopf.Lieferzeit,
         kopf.MWStNr, kopf.Konditionen, util::FormatGermanDate(kopf.LieferDatum, u"dd/MM/yyyy"),
         Betrag(totalRabatt), Betrag(bestellung.Totale.TotalMitMWSt), QStringLiteral("-"),
         einstellungen.txt_Werbetext, Betrag(einstellungen.dbl_MWStSatz1),
         Betrag(einstellungen.dbl_MWStSatz3), Betrag(mwst.mwst1), Betrag(mwst.mwst3), Betrag(mwst.andere)});
}

// Whether the rows read back are the order's: its number and its count of lines.
bool IstBestellung(const report::ReportData& data, const Bestellung& bestellung, QString& grund)
{
    bool gleich = data.RowCount() == bestellung.Zeilen.size();
    try {
        const QVariant nummer = data.Value(data.Resolve(QStringLiteral("ZusatzInfo.Auftragsnummer")), -1);
        gleich = gleich && nummer.toLongLong() == bestellung.Kopf.lng_TrxNr;
    } catch (const db::Error&) {
        // A layout that does not print the order number has none to compare.
    }
    if (!gleich) {
        grund = QStringLiteral("Die gelesenen Belegdaten gehören nicht zur Bestellung %1.")
                    .arg(bestellung.Kopf.lng_TrxNr);
    }
    return gleich;
}

QString BelegVorlage()
{
    const QString name = report::ReceiptLayoutName(core::SystemEinstellungen.lng_VorlageBestellung);
    if (!name.isEmpty()) {
        return name;
    }
    static bool gemeldet = false;
    if (!gemeldet) {
        gemeldet = true;
        forms::Message(
            QStringLiteral("Bestellung drucken"),
            QStringLiteral("Die Belegvorlage %1 gibt es nicht. Der Beleg wird mit der ersten Vorlage "
                           "gedruckt.")
                .arg(core::SystemEinstellungen.lng_VorlageBestellung + 1),
            forms::Icon::Warning);
    }
    return report::ReceiptLayoutName(0);
}

// After a booking: the order is stored, and (unless its receipt may still come out) how its receipt is
// printed again.
QString GespeichertText(qint32 nummer, bool nochmals)
{
    const QString gespeichert = QStringLiteral("Die Bestellung %1 ist gespeichert.").arg(nummer);
    if (!nochmals) {
        return gespeichert;
    }
    return gespeichert + QStringLiteral(" Ihren Beleg drucken Sie, indem Sie die Bestellung mit \"Laden\" "
                                        "öffnen und \"Drucken\" wählen.");
}

} // namespace

bool PrintBestellung(const Bestellung& bestellung, const QString& adresse, BelegAusgabe ausgabe,
                     bool gespeichert)
{
    // After a booking every failure also says that the order is stored and how its receipt is printed,
    // so nobody types the order again, and nobody stores it again as a busy database's text would advise.
    // A receipt that may still come out is not advised to be printed again: the program tells its end.
    const auto melden = [&](const QString& text, bool offen = false) {
        forms::Message(QStringLiteral("Bestellung drucken"),
                       gespeichert
                           ? QString(text).remove(QLatin1Char(' ') + db::RetryText()) +
                                 QStringLiteral("\n\n") + GespeichertText(bestellung.Kopf.lng_TrxNr, !offen)
                           : text,
                       forms::Icon::Critical);
    };
    const QString vorbereitet = QStringLiteral("Der Beleg konnte nicht vorbereitet werden.");
    const QString nichtGedruckt = QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\n");
    report::StagedRows zeilen;
    zeilen.connection = &core::PrintConnection;
    zeilen.write = [&](db::Connection& print) { StageBeleg(print, bestellung, adresse); };
    zeilen.check = [&](const report::ReportData& data, QString& grund) {
        return IstBestellung(data, bestellung, grund);
    };
    zeilen.failure = vorbereitet;

    const core::SystemEinstellungenRecord& einstellungen = core::SystemEinstellungen;
    const struct {
        bool an;
        QString name;
        int kopien;
    } drucker[] = {{einstellungen.lng_Printer1_Status == 1, einstellungen.txt_Printer1_Name,
                    einstellungen.lng_Printer1_Copies},
                   {einstellungen.lng_Printer2_Status == 1, einstellungen.txt_Printer2_Name,
                    einstellungen.lng_Printer2_Copies}};
    if (!drucker[0].an && !drucker[1].an) {
        // Nothing prints, but the receipt is staged as on every print.
        try {
            db::Transaction transaction(core::PrintConnection);
            zeilen.write(core::PrintConnection);
            transaction.Commit();
        } catch (const db::Error& error) {
            melden(vorbereitet + QStringLiteral("\n\n") + error.text());
            return false;
        }
        return true;
    }

    // The receipt printers are asked before the receipt is staged: the staging file is held only while
    // the receipt is staged, read back and laid out, never while the print system is waited for.
    struct Ziel {
        report::PrinterInfo drucker;
        int kopien = 0;
        int nummer = 0; // the receipt printer of the settings, 0 or 1
    };
    QList<Ziel> ziele;
    // What the printers met, one line per receipt printer, said in one message after all runs.
    QStringList fehler;
    bool alle = true;
    bool keinDrucker = false;
    // After one silent answer the print system is not asked again: the user waits once.
    const report::PrintSystemAction aktion;
    // Whether a receipt given up on may still come out: its document had left when the print system
    // stopped answering.
    bool offen = false;
    // A silent print system names the printer that got nothing (or whose receipt is not known yet) and
    // the one not tried after it.
    const auto schweigend = [&](const auto& d, int gedruckt, const QString& grund) {
        const QString name = d.name.isEmpty() ? report::CurrentPrinterIfKnown().name : d.name;
        const QString wer = name.isEmpty() ? QStringLiteral("Der Standarddrucker")
                                           : QStringLiteral("Der Drucker \"%1\"").arg(name);
        if (grund == report::PrintUndecidedText()) {
            offen = true;
            fehler << QStringLiteral("%1: %2").arg(wer, grund);
        } else {
            fehler << QStringLiteral("%1 hat %2 erhalten: %3")
                          .arg(wer,
                               gedruckt > 0 ? QStringLiteral("nicht alle Kopien") : QStringLiteral("nichts"),
                               grund);
        }
        if (&d == &drucker[0] && drucker[1].an && drucker[1].kopien > 0) {
            fehler << (drucker[1].name.isEmpty()
                           ? QStringLiteral("Der Standarddrucker wurde nicht mehr versucht.")
                           : QStringLiteral("Der Drucker \"%1\" wurde nicht mehr versucht.")
                                 .arg(drucker[1].name));
        }
    };
    for (const auto& d : drucker) {
        if (!d.an || d.kopien <= 0) {
            continue;
        }
        // A receipt printer is the installed printer of its configured name, never another one; without
        // a name it is the current printer. Both are asked afresh for each receipt: a printer may be
        // deleted, or another made the default, while the program runs.
        std::optional<report::PrinterInfo> ziel;
        if (d.name.isEmpty()) {
            ziel = report::AskCurrentPrinter();
        } else if (const std::optional<report::PrinterAnswer> antwort = report::AskPrinter(d.name)) {
            ziel = antwort->printer;
        }
        if (!ziel) {
            // The print system does not answer: the next printer would only wait as long again.
            schweigend(d, 0, report::PrintSystemSilentText());
            alle = false;
            break;
        }
        if (ziel->isNull()) {
            alle = false;
            // "No printer" only where the machine has none at all; a printer that is gone is named, and
            // the other receipt printer still prints.
            if (report::CurrentPrinterIfKnown().isNull()) {
                const std::optional<QList<report::PrinterInfo>> installiert = report::InstalledPrinters();
                if (installiert && installiert->isEmpty()) {
                    keinDrucker = true;
                    break;
                }
            }
            fehler << (d.name.isEmpty() ? QStringLiteral("Es ist kein Drucker eingerichtet.")
                                        : report::PrinterMissingText(d.name));
            continue;
        }
        ziele << Ziel{*ziel, d.kopien, static_cast<int>(&d - drucker)};
    }

    report::ReportJob job;
    job.ReportFileName = report::LayoutPath(BelegVorlage());
    // The queue and the messages that come after the wait name the order, not the layout.
    job.Title = QStringLiteral("Bestellung %1").arg(bestellung.Kopf.lng_TrxNr);
    job.Rows = zeilen;
    job.ShowFailure = false;
    const std::shared_ptr<const report::Document> beleg = job.Render();
    if (!beleg) {
        melden(job.FailureText.startsWith(vorbereitet) ? job.FailureText : nichtGedruckt + job.FailureText);
        return false;
    }
    if (keinDrucker) {
        melden(QStringLiteral("Es ist kein Drucker eingerichtet. Der Beleg wurde nicht gedruckt."));
        return false;
    }
    job.Destination = ausgabe == BelegAusgabe::Vorschau ? report::ReportDestination::Window
                                                        : report::ReportDestination::Printer;
    bool schweigt = false;
    // Receipts handed over that the user must hear of (a paused printer holds them), said once each.
    QStringList hinweise;
    for (const Ziel& ziel : ziele) {
        job.PrinterDriver = ziel.drucker.driver;
        job.PrinterName = ziel.drucker.name;
        job.PrinterPort = ziel.drucker.port;
        for (int kopie = 0; kopie < ziel.kopien; ++kopie) {
            if (!job.Deliver(beleg)) {
                alle = false;
                schweigt = job.FailureText == report::PrintSystemSilentText() ||
                           job.FailureText == report::PrintUndecidedText();
                if (schweigt) {
                    schweigend(drucker[ziel.nummer], kopie, job.FailureText);
                } else if (!job.FailureText.isEmpty() && !fehler.contains(job.FailureText)) {
                    fehler << job.FailureText;
                }
                break; // the further copies of this printer would fail alike
            }
            if (!job.NoticeText.isEmpty() && !hinweise.contains(job.NoticeText)) {
                hinweise << job.NoticeText;
            }
        }
        if (schweigt) {
            break;
        }
    }
    if (!hinweise.isEmpty()) {
        forms::Message(QStringLiteral("Bestellung drucken"), hinweise.join(u'\n'), forms::Icon::Warning);
    }
    if (!fehler.isEmpty()) {
        // A receipt that may still come out is not said to be not printed.
        melden((offen ? QString() : nichtGedruckt) + fehler.join(u'\n'), offen);
    }
    return alle;
}

} // namespace orders
