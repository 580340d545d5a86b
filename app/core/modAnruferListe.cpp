#include "app/core/modAnruferListe.h"

#include "app/core/modMDI.h"
#include "platform/util/OleDate.h"

#include <cmath>

namespace core {

void LogAnruf(const QString& number, const QDateTime& when)
{
    // The day number is kept to eight decimals, as the list has always stored it.
    const double tag = std::round(util::ToOleDate(when) * 1e8) / 1e8;
    MainConnection.Execute(
        QStringLiteral(
            "INSERT INTO tbl_Verwaltung_AnruferListe (txt_Telefon, txt_Zeit, txt_Datum, lng_Datum, "
            "flag_Kunde) VALUES (?, ?, ?, ?, 0)"),
        {number, when.toString(QStringLiteral("HH:mm:ss")),
         when.date().toString(QStringLiteral("dd/MM/yyyy")), tag});
}

int MarkAnruferAlsKunde(const QString& number)
{
    return MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Verwaltung_AnruferListe SET flag_Kunde = 1 WHERE txt_Telefon = ?"),
        {number});
}

void MarkAnrufAlsKunde(qint64 id)
{
    MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Verwaltung_AnruferListe SET flag_Kunde = 1 WHERE lng_ID = ?"), {id});
}

void DeleteAnruferListe()
{
    MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_AnruferListe"));
}

} // namespace core
