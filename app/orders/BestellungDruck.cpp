#include "app/orders/BestellungDruck.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportJob.h"
#include "platform/util/GermanDate.h"

#include <QStringList>

#include <cmath>

namespace orders {

namespace {

// Amounts as the receipt shows them: two decimals with "." (what the staged texts are read back as).
QString Betrag(double value)
{
    return QString::number(value, 'f', 2);
}

double Gerundet(double value)
{
    return Betrag(value).toDouble();
}

struct MWStSummen {
    double satz1 = 0;
    double satz3 = 0;
};

MWStSummen StageZeilen(const Bestellung& bestellung)
{
    db::Connection& print = core::PrintConnection;
    print.Execute(QStringLiteral("DELETE FROM BestellReport"));
    const double satz1 = Gerundet(core::SystemEinstellungen.dbl_MWStSatz1);
    const double satz3 = Gerundet(core::SystemEinstellungen.dbl_MWStSatz3);
    MWStSummen summen;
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
        if (bepreist) {
            const double mwst =
                Gerundet(zeile.Preis) - Gerundet(zeile.Rabatt) - Gerundet(zeile.PreisOhneMWSt);
            const double satz = Gerundet(zeile.MWSt);
            if (satz == satz1) {
                summen.satz1 += mwst;
            }
            if (satz == satz3) {
                summen.satz3 += mwst;
            }
        }
    }
    return summen;
}

void StageBeleg(const Bestellung& bestellung, const QString& adresse)
{
    db::Transaction transaction(core::PrintConnection);
    const MWStSummen summen = StageZeilen(bestellung);
    double totalRabatt = 0;
    for (const BestellZeile& zeile : bestellung.Zeilen) {
        totalRabatt += zeile.Rabatt;
    }
    const BestellKopf& kopf = bestellung.Kopf;
    const core::SystemEinstellungenRecord& einstellungen = core::SystemEinstellungen;
    core::PrintConnection.Execute(QStringLiteral("DELETE FROM ZusatzInfo"));
    core::PrintConnection.Execute(
        QStringLiteral(
            "INSERT INTO ZusatzInfo (Adresse, Auftragsnummer, Kundennummer, Kurier, Datum, Bestellzeit, "
            "Lieferzeit, \"MWSt-Nr\", Konditionen, Lieferung, TotalRabatt, TotalPreis, \"MWST-Satz\", "
            "Werbung, MWStSatz1, MWStSatz2, MWStBetrag1, MWStBetrag2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {adresse, kopf.lng_TrxNr, kopf.lng_KundenID, kopf.Kurier,
         util::FormatGermanDate(kopf.BestellDatum, u"dd/MM/yyyy"), kopf.BestellZeit, kopf.Lieferzeit,
         kopf.MWStNr, kopf.Konditionen, util::FormatGermanDate(kopf.LieferDatum, u"dd/MM/yyyy"),
         Betrag(totalRabatt), Betrag(bestellung.Totale.TotalMitMWSt), QStringLiteral("-"),
         einstellungen.txt_Werbetext, Betrag(einstellungen.dbl_MWStSatz1),
         Betrag(einstellungen.dbl_MWStSatz3), Betrag(summen.satz1), Betrag(summen.satz3)});
    transaction.Commit();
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

} // namespace

bool PrintBestellung(const Bestellung& bestellung, const QString& adresse, BelegAusgabe ausgabe)
{
    try {
        StageBeleg(bestellung, adresse);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Bestellung drucken"),
                       QStringLiteral("Der Beleg konnte nicht vorbereitet werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return false;
    }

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
        return true;
    }
    const QString vorlage = report::LayoutPath(BelegVorlage());
    // What the printers met, one line per receipt printer, said in one message after all runs.
    QStringList fehler;
    bool alle = true;
    // After one silent answer the print system is not asked again: the user waits once.
    const report::PrintSystemAction aktion;
    // A silent print system names the printer that got nothing and the one not tried after it.
    const auto schweigend = [&](const auto& d, int gedruckt) {
        const QString name = d.name.isEmpty() ? report::CurrentPrinterIfKnown().name : d.name;
        const QString wer = name.isEmpty() ? QStringLiteral("Der Standarddrucker")
                                           : QStringLiteral("Der Drucker \"%1\"").arg(name);
        fehler << QStringLiteral("%1 hat %2 erhalten: %3")
                      .arg(wer, gedruckt > 0 ? QStringLiteral("nicht alle Kopien") : QStringLiteral("nichts"),
                           report::PrintSystemSilentText());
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
        // a name it is the current printer.
        std::optional<report::PrinterInfo> ziel;
        if (!d.name.isEmpty()) {
            if (const std::optional<report::PrinterAnswer> antwort = report::AskPrinter(d.name)) {
                ziel = antwort->printer;
            }
        }
        if (d.name.isEmpty() || (ziel && ziel->isNull())) {
            const std::optional<report::PrinterInfo> aktuell = report::AskCurrentPrinter();
            if (aktuell && aktuell->isNull()) {
                forms::Message(
                    QStringLiteral("Bestellung drucken"),
                    QStringLiteral("Es ist kein Drucker eingerichtet. Der Beleg wurde nicht gedruckt."),
                    forms::Icon::Critical);
                return false;
            }
            if (d.name.isEmpty()) {
                ziel = aktuell;
            }
        }
        if (!ziel) {
            // The print system does not answer: the next printer would only wait as long again.
            schweigend(d, 0);
            alle = false;
            break;
        }
        if (ziel->isNull()) {
            fehler << report::PrinterMissingText(d.name);
            alle = false;
            continue;
        }
        bool schweigt = false;
        for (int kopie = 0; kopie < d.kopien; ++kopie) {
            report::ReportJob job;
            job.ReportFileName = vorlage;
            job.DataFiles = {core::PrintDatabasePath};
            job.PrinterDriver = ziel->driver;
            job.PrinterName = ziel->name;
            job.PrinterPort = ziel->port;
            job.Destination = ausgabe == BelegAusgabe::Vorschau ? report::ReportDestination::Window
                                                                : report::ReportDestination::Printer;
            job.ShowPrinterFailure = false;
            if (!job.PrintReport()) {
                alle = false;
                schweigt = job.FailureText == report::PrintSystemSilentText();
                if (schweigt) {
                    schweigend(d, kopie);
                } else if (!job.FailureText.isEmpty() && !fehler.contains(job.FailureText)) {
                    fehler << job.FailureText;
                }
                break; // the further copies of this printer would fail alike
            }
        }
        if (schweigt) {
            break;
        }
    }
    if (!fehler.isEmpty()) {
        forms::Message(QStringLiteral("Bestellung drucken"),
                       QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\n") + fehler.join(u'\n'),
                       forms::Icon::Critical);
    }
    return alle;
}

} // namespace orders
