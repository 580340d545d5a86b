/*
 * Keeps the product categories on MainConnection. It provides the gate that sends the user to the
 * category window while the table is empty, and the load, save, duplicate check, delete guard and
 * delete of a category. Save and delete run without a transaction and without a try block, so
 * anything the database layer raises reaches the caller, and the change is reported through
 * ProduktKategorienGeaendert only once the write has returned.
 */
#include "app/masterdata/modProdukteKategorien.h"

#include "app/core/WorkingWindows.h"
#include "app/core/modMDI.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"

#include <QSqlQuery>
#include <QVariant>

namespace masterdata {

StammdatenSignal& ProduktKategorienGeaendert()
{
    static StammdatenSignal signal;
    return signal;
}

bool CheckProduktKategorienVorhanden()
{
    if (ProduktKategorienAnzahl() > 0) {
        return true;
    }
    // The message comes first, and the category window then opens modeless so the user can create
    // a category. The false return keeps the product window from opening.
    forms::Message(
        QStringLiteral("Fehlende Eingabe"),
        QStringLiteral("Sie müssen zu erst mindestens eine Produkt Gruppe definieren, bevor Sie die "
                       "Prokukte erfassen können."));
    core::ShowWorkingWindow(QStringLiteral("frmProdukteKategorien"), core::WindowShow::Modeless);
    return false;
}

int ProduktKategorienAnzahl()
{
    // Count(*) always gives one row, so an empty table gives 0.
    return core::MainConnection
        .Scalar(QStringLiteral("SELECT Count(*) AS TotalKategories FROM tbl_Verwaltung_ProdukteKategorien"))
        .toInt();
}

std::optional<ProduktKategorie> LoadProduktKategorie(qint32 id)
{
    QSqlQuery row = core::MainConnection.Query(
        QStringLiteral("SELECT lng_ID, txt_ProduktGruppe, lng_Reihenfolge, flag_Internet "
                       "FROM tbl_Verwaltung_ProdukteKategorien WHERE lng_ID = ?"),
        {id});
    if (!row.next()) {
        return std::nullopt;
    }
    return ProduktKategorie{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt(),
                            row.value(3).toInt() != 0};
}

qint32 SaveProduktKategorie(const ProduktKategorie& kategorie, qint32 id)
{
    db::Recordset row;
    row.Open(QStringLiteral("SELECT * FROM tbl_Verwaltung_ProdukteKategorien WHERE lng_ID = ?"),
             core::MainConnection, {id});
    if (row.Eof()) {
        row.AddNew();
    }
    row.SetField(QStringLiteral("txt_ProduktGruppe"), kategorie.txt_ProduktGruppe);
    row.SetField(QStringLiteral("lng_Reihenfolge"), kategorie.lng_Reihenfolge);
    row.SetField(QStringLiteral("flag_Internet"), kategorie.flag_Internet ? -1 : 0);
    // The updated marker is written as 1 here, while the yes/no flags above take -1.
    row.SetField(QStringLiteral("lng_Updated"), 1);
    row.Update();
    const qint32 key = row.Field(QStringLiteral("lng_ID")).toInt();
    ProduktKategorienGeaendert().Melde(key);
    return key;
}

qint32 ProduktKategorieExists(const QString& name, qint32 id)
{
    // Same rule as the extras: no regard to case, and the lowest clashing lng_ID wins; -1 for a
    // new category compares against all.
    const QVariant clash = core::MainConnection.Scalar(
        QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteKategorien "
                       "WHERE txt_ProduktGruppe = ? COLLATE DE_NOCASE AND lng_ID <> ? ORDER BY lng_ID"),
        {name, id});
    return clash.isNull() ? -1 : clash.toInt();
}

bool ProduktKategorieHasProdukte(qint32 id)
{
    // There is no status filter, so inactive products also keep the category in use.
    return !core::MainConnection
                .Scalar(QStringLiteral("SELECT 1 FROM tbl_Verwaltung_Produkte WHERE lng_ProduktGruppe = ?"),
                        {id})
                .isNull();
}

void DeleteProduktKategorie(qint32 id)
{
    // Products that name the category are not touched; ProduktKategorieHasProdukte is the check
    // for them.
    core::MainConnection.Execute(
        QStringLiteral("DELETE FROM tbl_Verwaltung_ProdukteKategorien WHERE lng_ID = ?"), {id});
    ProduktKategorienGeaendert().Melde(id);
}

} // namespace masterdata
