/*
 * Keeps the customers of tbl_Verwaltung_Kunden. Load and save go through db::Recordset, and each
 * telephone text is stored beside a numeric copy (dbl_Telefon, dbl_Natel) that the phone lookups
 * search by value. Save and delete report the id through KundenGeaendert, and KundeFolgen lets a
 * window reload the customer it shows when that report names it. The address block, the counts and
 * the booking check read the same table or the order masters with bound values.
 */
#include "app/masterdata/modVerwaltungKunden.h"

#include "app/core/modMDI.h"
#include "platform/db/Recordset.h"
#include "platform/util/Clock.h"
#include "platform/util/OleDate.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace masterdata {

namespace {

// Shared by load and save so that both open the row the same way.
const QString kSelectById = QStringLiteral("SELECT * FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?");
// The address block uses CR LF line breaks.
const QString kCrLf = QStringLiteral("\r\n");

QString Text(const db::Recordset& row, const char* column)
{
    return row.Field(QLatin1String(column)).toString();
}

bool Flag(const db::Recordset& row, const char* column)
{
    return row.Field(QLatin1String(column)).toInt() != 0;
}

// Sets the numeric copy of a telephone text: a number is copied, a blank text clears the copy, any
// other text leaves it alone.
void SetNumericCopy(db::Recordset& row, const char* column, const QString& text)
{
    // For example "0791234567" stores 791234567. A blank text stores NULL, so that a cleared
    // number no longer matches a lookup.
    if (const std::optional<double> number = TelefonNummer(text)) {
        row.SetField(QLatin1String(column), *number);
    } else if (text.trimmed().isEmpty()) {
        row.SetField(QLatin1String(column), QVariant());
    }
}

} // namespace

std::optional<double> TelefonNummer(const QString& text)
{
    // The C locale keeps the parse independent of the user's locale. Rejecting group separators
    // makes "1,234" fail instead of reading as 1234. The leading zero is lost ("079..." gives
    // 79...), so lookups compare numbers, not texts.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(text.trimmed(), &ok);
    // A text that parses to an infinity or NaN is refused as well.
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<Kunde> LoadKunde(qint32 id)
{
    db::Recordset row;
    row.Open(kSelectById, core::MainConnection, {id});
    if (row.Eof()) {
        return std::nullopt;
    }
    Kunde kunde;
    kunde.lng_ID = row.Field(QStringLiteral("lng_ID")).toInt();
    kunde.txt_Firma = Text(row, "txt_Firma");
    kunde.txt_Name = Text(row, "txt_Name");
    kunde.txt_Vorname = Text(row, "txt_Vorname");
    kunde.txt_Strasse = Text(row, "txt_Strasse");
    kunde.txt_Etage = Text(row, "txt_Etage");
    kunde.txt_PLZ = Text(row, "txt_PLZ");
    kunde.txt_Ort = Text(row, "txt_Ort");
    kunde.txt_Telefon = Text(row, "txt_Telefon");
    kunde.txt_Natel = Text(row, "txt_Natel");
    kunde.txt_EMail = Text(row, "txt_EMail");
    // The date is held as an OLE date number; a NULL leaves date_Erfasst at its default.
    const QVariant erfasst = row.Field(QStringLiteral("date_Erfasst"));
    if (!erfasst.isNull()) {
        kunde.date_Erfasst = util::FromOleDate(erfasst.toDouble());
    }
    kunde.flag_ClientStatus = Flag(row, "flag_ClientStatus");
    kunde.flag_Newsletter = Flag(row, "flag_Newsletter");
    kunde.flag_Zusatzinfo = Flag(row, "flag_Zusatzinfo");
    kunde.txt_Zusatzinfo = Text(row, "txt_Zusatzinfo");
    return kunde;
}

qint32 SaveKunde(const Kunde& kunde, qint32 id)
{
    db::Recordset row;
    row.Open(kSelectById, core::MainConnection, {id});
    if (row.Eof()) {
        row.AddNew();
    }
    row.SetField(QStringLiteral("txt_Firma"), kunde.txt_Firma);
    row.SetField(QStringLiteral("txt_Name"), kunde.txt_Name);
    row.SetField(QStringLiteral("txt_Vorname"), kunde.txt_Vorname);
    row.SetField(QStringLiteral("txt_Strasse"), kunde.txt_Strasse);
    row.SetField(QStringLiteral("txt_Etage"), kunde.txt_Etage);
    row.SetField(QStringLiteral("txt_PLZ"), kunde.txt_PLZ);
    row.SetField(QStringLiteral("txt_Ort"), kunde.txt_Ort);
    row.SetField(QStringLiteral("txt_Telefon"), kunde.txt_Telefon);
    SetNumericCopy(row, "dbl_Telefon", kunde.txt_Telefon);
    row.SetField(QStringLiteral("txt_Natel"), kunde.txt_Natel);
    SetNumericCopy(row, "dbl_Natel", kunde.txt_Natel);
    row.SetField(QStringLiteral("txt_EMail"), kunde.txt_EMail);
    row.SetField(QStringLiteral("txt_Zusatzinfo"), kunde.txt_Zusatzinfo);
    // Every save, not only the first, stamps the current time.
    row.SetField(QStringLiteral("date_Erfasst"), util::ToOleDate(util::Now()));
    // The flags are written as 1 or 0 here, unlike the -1 of the product tables.
    row.SetField(QStringLiteral("flag_ClientStatus"), kunde.flag_ClientStatus ? 1 : 0);
    row.SetField(QStringLiteral("flag_Newsletter"), kunde.flag_Newsletter ? 1 : 0);
    row.SetField(QStringLiteral("flag_Zusatzinfo"), kunde.flag_Zusatzinfo ? 1 : 0);
    row.Update();
    const qint32 key = row.Field(QStringLiteral("lng_ID")).toInt();
    KundenGeaendert().Melde(key);
    return key;
}

void DeleteKunde(qint32 id)
{
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"), {id});
    KundenGeaendert().Melde(id);
}

StammdatenSignal& KundenGeaendert()
{
    static StammdatenSignal signal;
    return signal;
}

void KundeFolgen(QObject* context, std::function<qint32()> gezeigt,
                 std::function<void(const std::optional<Kunde>&)> folgen,
                 std::function<void(const db::Error&)> fehler)
{
    // The connection is tied to context, so it ends when context is destroyed.
    QObject::connect(
        &KundenGeaendert(), &StammdatenSignal::changed, context,
        [gezeigt = std::move(gezeigt), folgen = std::move(folgen), fehler = std::move(fehler)](qint32 id) {
            // gezeigt is asked at the moment of the report, so a window that has since moved to
            // another customer ignores it; negative ids are always ignored. After a delete of the
            // shown customer, LoadKunde finds no row and folgen receives nullopt.
            if (id < 0 || id != gezeigt()) {
                return;
            }
            std::optional<Kunde> kunde;
            try {
                kunde = LoadKunde(id);
            } catch (const db::Error& error) {
                // On a database error only fehler runs, and folgen is skipped.
                fehler(error);
                return;
            }
            folgen(kunde);
        });
}

long GetTotalKunden()
{
    const QVariant total = core::MainConnection.Scalar(
        QStringLiteral("SELECT Count(*) AS TotalKunden FROM tbl_Verwaltung_Kunden"));
    // A null count gives 0.
    return total.isNull() ? 0L : long(total.toLongLong());
}

bool KundeExists(qint32 id)
{
    return !core::MainConnection
                .Scalar(QStringLiteral("SELECT 1 FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"), {id})
                .isNull();
}

bool KundeTelefonExists(double number)
{
    return GetKundenIDByTelefon(number) != -1;
}

QString KundenIDByTelefonStatement()
{
    // The same number is bound twice, once for each column.
    return QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE dbl_Telefon = ? OR dbl_Natel = ?");
}

qint32 GetKundenIDByTelefon(double number)
{
    // Both columns are indexed, so the lookup stays fast however many customers there are.
    const QVariant id = core::MainConnection.Scalar(KundenIDByTelefonStatement(), {number, number});
    return id.isNull() ? -1 : id.toInt();
}

QString GetKundeTelefon(qint32 id)
{
    QSqlQuery row = core::MainConnection.Query(
        QStringLiteral("SELECT txt_Telefon, txt_Natel FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"), {id});
    if (!row.next()) {
        return QString();
    }
    const QString telefon = row.value(0).toString();
    // A blank or whitespace-only telephone falls back to the mobile number.
    return telefon.trimmed().isEmpty() ? row.value(1).toString() : telefon;
}

QString KundenAdresse(const Kunde& kunde)
{
    // With Firma "", Name "A", Vorname "B", Strasse "W 1", Etage "", PLZ "8000", Ort "O", Telefon
    // "" and Natel "079", the result is "A B\r\nW 1\r\n8000 O\r\nTel: 079\r\n".
    QString block;
    if (!kunde.txt_Firma.isEmpty()) {
        block += kunde.txt_Firma + kCrLf;
    }
    // The name line appears when either part is set, so a missing first name leaves a trailing
    // space ("A ").
    if (!kunde.txt_Name.isEmpty() || !kunde.txt_Vorname.isEmpty()) {
        block += kunde.txt_Name + QLatin1Char(' ') + kunde.txt_Vorname + kCrLf;
    }
    // The street and the postcode/town lines are always written, even when empty.
    block += kunde.txt_Strasse + kCrLf;
    if (!kunde.txt_Etage.isEmpty()) {
        block += kunde.txt_Etage + kCrLf;
    }
    block += kunde.txt_PLZ + QLatin1Char(' ') + kunde.txt_Ort + kCrLf;
    if (!kunde.txt_Telefon.isEmpty()) {
        block += QStringLiteral("Tel: ") + kunde.txt_Telefon + kCrLf;
    } else if (!kunde.txt_Natel.isEmpty()) {
        block += QStringLiteral("Tel: ") + kunde.txt_Natel + kCrLf;
    }
    // The extra info is appended without a line break, and only while its flag is set.
    if (kunde.flag_Zusatzinfo) {
        block += kunde.txt_Zusatzinfo;
    }
    return block;
}

QString GetKundenAdresse(qint32 id)
{
    const std::optional<Kunde> kunde = LoadKunde(id);
    return kunde ? KundenAdresse(*kunde) : QString();
}

bool KundeHasBuchungen(qint32 id)
{
    // Orders are checked before pre-orders, and the first hit ends the check.
    if (!core::MainConnection
             .Scalar(
                 QStringLiteral("SELECT 1 FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_KundenID = ?"),
                 {id})
             .isNull()) {
        return true;
    }
    return !core::MainConnection
                .Scalar(QStringLiteral(
                            "SELECT 1 FROM tbl_Auftragswesen_Vorbestellungen_Master WHERE lng_KundenID = ?"),
                        {id})
                .isNull();
}

} // namespace masterdata
