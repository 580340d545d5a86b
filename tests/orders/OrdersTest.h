#pragma once

// What the order tests share: a program folder of the test's own with the demo restaurant, its
// databases open as at start-up and the settings loaded.

#include "app/core/modMDI.h"

#include "support/OpenProgram.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

namespace ordertest {

class Program : public testsupport::OpenProgram {
public:
    explicit Program(
        testsupport::TestProgramFolder::Content content = testsupport::TestProgramFolder::Content::Demo)
        : OpenProgram(content)
    {
    }
};

inline QVariant Scalar(const QString& sql, const QVariantList& values = {})
{
    return core::MainConnection.Scalar(sql, values);
}

inline qint32 Insert(const QString& sql, const QVariantList& values)
{
    core::MainConnection.Execute(sql, values);
    return Scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// An extra with the same price in every price group and the given VAT code; returns its id.
inline qint32 AddExtra(const QString& name, double price, int vatCode = 1)
{
    const qint32 id =
        Insert(QStringLiteral("INSERT INTO tbl_Verwaltung_ProdukteExtras (txt_Extra, \"txt_Stückelung\", "
                              "lng_Einheit, lng_Reihenfolge, flag_Internet, flag_Status, flag_Updated) "
                              "VALUES (?, 'Stk.', 1, 99, -1, 0, -1)"),
               {name});
    for (int group = 1; group <= 10; ++group) {
        core::MainConnection.Execute(
            QStringLiteral("INSERT INTO tbl_Verwaltung_ProdukteExtras_Preise "
                           "(lng_ExtraID, lng_Gruppe, dbl_Preis, lng_MWSt) VALUES (?, ?, ?, ?)"),
            {id, group, price, vatCode});
    }
    return id;
}

// A product of the first category, priced only in the given groups; returns its id.
inline qint32 AddProduct(const QString& code, const QString& name, double price, int vatCode,
                         const QList<int>& groups, int einheit = 1)
{
    const qint32 kategorie =
        Scalar(QStringLiteral("SELECT MIN(lng_ID) FROM tbl_Verwaltung_ProdukteKategorien")).toInt();
    const qint32 id = Insert(
        QStringLiteral(
            "INSERT INTO tbl_Verwaltung_Produkte (lng_ProduktGruppe, txt_Kurzzeichen, txt_Produkt, "
            "txt_Beschreibung, \"txt_Stückelung\", lng_Einheit, lng_Reihenfolge, flag_InternetPreis, "
            "flag_InternetBilder, flag_Status, flag_Updated, flag_UpdatedPicSmall, flag_UpdatedPicLarge) "
            "VALUES (?, ?, ?, '', 'Stk.', ?, 99, 0, 0, 0, 0, 0, 0)"),
        {kategorie, code, name, einheit});
    for (int group : groups) {
        core::MainConnection.Execute(
            QStringLiteral("INSERT INTO tbl_Verwaltung_Produkte_Preise "
                           "(lng_ProduktID, lng_Gruppe, dbl_Preis, lng_MWSt) VALUES (?, ?, ?, ?)"),
            {id, group, price, vatCode});
    }
    return id;
}

} // namespace ordertest
