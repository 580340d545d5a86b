/*
 * Keeps the single settings row of tbl_Einstellungen_System in the global SystemEinstellungen.
 * LoadSystemEinstellungen copies the table's first row into it through the shared MainRecordset,
 * then lets the version check decide whether to stamp the program's version.
 * SaveSystemEinstellungen writes the same fields back into that first row. Both need
 * MainConnection open and MainRecordset free, since each opens and closes it. GetMWStSatz reads
 * the loaded rates by their code.
 */
#include "app/core/modSystemEinstellungen.h"

#include "app/core/modMDI.h"
#include "app/core/mod_SoftwareUpdate.h"

namespace core {

SystemEinstellungenRecord SystemEinstellungen;

namespace {

// Every row is selected but only the first is used; with no row, Load reads nothing and Save
// writes nothing.
const QString kSelect = QStringLiteral("SELECT * FROM tbl_Einstellungen_System");

QString Text(const db::Recordset& rs, const char* column)
{
    const QVariant value = rs.Field(QLatin1String(column));
    // A NULL column gives an empty QString.
    return value.isNull() ? QString() : value.toString();
}

qint32 Long(const db::Recordset& rs, const char* column)
{
    // A NULL or non-numeric column gives 0.
    return rs.Field(QLatin1String(column)).toInt();
}

qint16 Short(const db::Recordset& rs, const char* column)
{
    // Truncates to 16 bits: a stored 70000 becomes 4464 (70000 - 65536).
    return static_cast<qint16>(rs.Field(QLatin1String(column)).toInt());
}

double Double(const db::Recordset& rs, const char* column)
{
    return rs.Field(QLatin1String(column)).toDouble();
}

} // namespace

void LoadSystemEinstellungen()
{
    // The version stays 0.0.0 when the table has no row.
    double major = 0;
    double minor = 0;
    double revision = 0;

    MainRecordset.Open(kSelect, MainConnection);
    db::ClosingRecordset closing(MainRecordset);
    // With no row, the fields of SystemEinstellungen keep what they held before.
    if (!MainRecordset.Eof()) {
        const db::Recordset& rs = MainRecordset;
        SystemEinstellungenRecord& s = SystemEinstellungen;
        s.lng_EditierungBestellungen = Long(rs, "lng_EditierungBestellungen");
        s.lng_AnmeldungBenutzer = Long(rs, "lng_AnmeldungBenutzer");
        s.txt_Printer1_Name = Text(rs, "txt_Printer1_Name");
        s.txt_Printer2_Name = Text(rs, "txt_Printer2_Name");
        s.lng_Printer1_Copies = Long(rs, "lng_Printer1_Copies");
        s.lng_Printer2_Copies = Long(rs, "lng_Printer2_Copies");
        s.lng_Printer1_Status = Short(rs, "lng_Printer1_Status");
        s.lng_Printer2_Status = Short(rs, "lng_Printer2_Status");
        s.lng_VorlageBestellung = Short(rs, "lng_VorlageBestellung");
        s.txt_Werbetext = Text(rs, "txt_Werbetext");
        s.dbl_MWStSatz1 = Double(rs, "dbl_MWStSatz1");
        s.dbl_MWStSatz3 = Double(rs, "dbl_MWStSatz3");
        s.txt_VATNummer = Text(rs, "txt_VATNummer");
        s.lng_NoVATStatus = Short(rs, "lng_NoVATStatus");
        s.lng_FiktiverTag = Double(rs, "lng_FiktiverTag");
        s.lng_StandardLieferzeit = Short(rs, "lng_StandardLieferzeit");
        s.lng_InitTrxNr = Long(rs, "lng_InitTrxNr");
        s.lng_VorbestellungAutomatischStatus = Short(rs, "lng_VorbestellungAutomatischStatus");
        s.lng_VorbestellungAutomatischZeit = Short(rs, "lng_VorbestellungAutomatischZeit");
        s.lng_VorbestellungBuchungStatus = Short(rs, "lng_VorbestellungBuchungStatus");
        s.lng_VorbestellungBuchungZeit = Short(rs, "lng_VorbestellungBuchungZeit");
        s.txt_Currency = Text(rs, "txt_Currency");
        s.txt_Sprache = Text(rs, "txt_Sprache");
        major = Double(rs, "lng_SoftwareVersion_Major");
        minor = Double(rs, "lng_SoftwareVersion_Minor");
        revision = Double(rs, "lng_SoftwareVersion_Revision");
    }
    // Closed before the version check, so the shared recordset is free when SaveSoftwareVersion
    // runs.
    MainRecordset.Close();

    // The version last run on this database: a newer program stamps its own version.
    if (!IsNewerSoftwareVersion(major, minor, revision)) {
        SaveSoftwareVersion();
    }
}

void SaveSystemEinstellungen()
{
    MainRecordset.Open(kSelect, MainConnection);
    db::ClosingRecordset closing(MainRecordset);
    // No row is created when the table is empty, so the changes are dropped.
    if (!MainRecordset.Eof()) {
        db::Recordset& rs = MainRecordset;
        const SystemEinstellungenRecord& s = SystemEinstellungen;
        rs.SetField(QStringLiteral("lng_EditierungBestellungen"), s.lng_EditierungBestellungen);
        rs.SetField(QStringLiteral("lng_AnmeldungBenutzer"), s.lng_AnmeldungBenutzer);
        rs.SetField(QStringLiteral("txt_Printer1_Name"), s.txt_Printer1_Name);
        rs.SetField(QStringLiteral("txt_Printer2_Name"), s.txt_Printer2_Name);
        rs.SetField(QStringLiteral("lng_Printer1_Copies"), s.lng_Printer1_Copies);
        rs.SetField(QStringLiteral("lng_Printer2_Copies"), s.lng_Printer2_Copies);
        rs.SetField(QStringLiteral("lng_Printer1_Status"), s.lng_Printer1_Status);
        rs.SetField(QStringLiteral("lng_Printer2_Status"), s.lng_Printer2_Status);
        rs.SetField(QStringLiteral("lng_VorlageBestellung"), s.lng_VorlageBestellung);
        rs.SetField(QStringLiteral("txt_Werbetext"), s.txt_Werbetext);
        rs.SetField(QStringLiteral("dbl_MWStSatz1"), s.dbl_MWStSatz1);
        rs.SetField(QStringLiteral("dbl_MWStSatz3"), s.dbl_MWStSatz3);
        rs.SetField(QStringLiteral("txt_VATNummer"), s.txt_VATNummer);
        rs.SetField(QStringLiteral("lng_NoVATStatus"), s.lng_NoVATStatus);
        rs.SetField(QStringLiteral("lng_FiktiverTag"), s.lng_FiktiverTag);
        rs.SetField(QStringLiteral("lng_StandardLieferzeit"), s.lng_StandardLieferzeit);
        rs.SetField(QStringLiteral("lng_InitTrxNr"), s.lng_InitTrxNr);
        rs.SetField(QStringLiteral("lng_VorbestellungAutomatischStatus"),
                    s.lng_VorbestellungAutomatischStatus);
        rs.SetField(QStringLiteral("lng_VorbestellungAutomatischZeit"), s.lng_VorbestellungAutomatischZeit);
        rs.SetField(QStringLiteral("lng_VorbestellungBuchungStatus"), s.lng_VorbestellungBuchungStatus);
        rs.SetField(QStringLiteral("lng_VorbestellungBuchungZeit"), s.lng_VorbestellungBuchungZeit);
        rs.SetField(QStringLiteral("txt_Currency"), s.txt_Currency);
        rs.SetField(QStringLiteral("txt_Sprache"), s.txt_Sprache);
        // Update stores the field changes made above in the row. The software version columns are
        // not written here.
        rs.Update();
    }
    MainRecordset.Close();
}

std::optional<double> GetMWStSatz(int code)
{
    // Codes 0, 1 and 2 select a rate. Any other code, negative ones included, gives nullopt, so a
    // caller can tell an unknown code from a rate of 0.
    switch (code) {
    case 0:
        return SystemEinstellungen.dbl_MWStSatz1;
    case 1:
        return SystemEinstellungen.dbl_MWStSatz3;
    case 2:
        return SystemEinstellungen.dbl_MWStSatz0;
    default:
        return std::nullopt;
    }
}

} // namespace core
