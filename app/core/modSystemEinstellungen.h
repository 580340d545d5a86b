#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace core {

// The program-wide copy of the single row of tbl_Einstellungen_System, one value per column under the
// column's own name (the three version columns excepted), plus the zero VAT rate. Every value is 0 or
// empty until LoadSystemEinstellungen runs.
struct SystemEinstellungenRecord {
    qint32 lng_EditierungBestellungen = 0; // 1: only an administrator re-stores or cancels orders
    qint32 lng_AnmeldungBenutzer = 0;      // 1: every start asks for a login
    QString txt_Printer1_Name;
    QString txt_Printer2_Name;
    qint32 lng_Printer1_Copies = 0;
    qint32 lng_Printer2_Copies = 0;
    qint16 lng_Printer1_Status = 0;
    qint16 lng_Printer2_Status = 0;
    qint16 lng_VorlageBestellung = 0; // receipt layout 0..3 = Reports/rep_report1..4.rpt
    QString txt_Werbetext;
    double dbl_MWStSatz1 = 0; // rate of VAT code 0, in percent
    double dbl_MWStSatz3 = 0; // rate of VAT code 1, in percent
    double dbl_MWStSatz0 = 0; // rate of VAT code 2: always 0, no column
    QString txt_VATNummer;
    qint16 lng_NoVATStatus = 0;
    double lng_FiktiverTag = 0;        // start of the working day as a fraction of a day, despite its prefix
    qint16 lng_StandardLieferzeit = 0; // minutes
    qint32 lng_InitTrxNr = 0;          // first order number when no order exists
    qint16 lng_VorbestellungAutomatischStatus = 0;
    qint16 lng_VorbestellungAutomatischZeit = 0; // minutes
    qint16 lng_VorbestellungBuchungStatus = 0;
    qint16 lng_VorbestellungBuchungZeit = 0; // hours
    QString txt_Currency;
    QString txt_Sprache;
};

extern SystemEinstellungenRecord SystemEinstellungen;

// Reads the settings row into SystemEinstellungen (through MainRecordset), then stores the running
// program's version in the row when it is newer than the version stored there. An empty table leaves
// every value at 0 or empty. Database failures pass through as db::Error.
void LoadSystemEinstellungen();

// Writes SystemEinstellungen back into the settings row; the version columns are left alone. With no
// row nothing is written.
void SaveSystemEinstellungen();

// The rate of a VAT code: 0 gives dbl_MWStSatz1, 1 gives dbl_MWStSatz3, 2 gives the zero rate; any
// other code gives no value.
std::optional<double> GetMWStSatz(int code);

} // namespace core
