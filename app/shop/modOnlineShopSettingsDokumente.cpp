/*
 * Maps the nine document keys onto columns of tbl_OnlineShop_Dokumente and reads or writes one
 * column at a time, HTML-encoding the shop texts and leaving the e-mail subject and body as they
 * are.
 */
#include "app/shop/modOnlineShopSettingsDokumente.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"

namespace shop {

namespace {

// One document: its key, its column and whether its text is stored HTML-encoded.
struct Dokument {
    const char* key;
    const char* column;
    bool encoded;
};

constexpr Dokument kDokumente[] = {
    {"Danke", "txt_BestellungDanke", true},
    {"Kontakt", "txt_DokumenteKontakt", true},
    {"AGB", "txt_DokumenteAGB", true},
    {"FAQ", "txt_DokumenteFAQ", true},
    {"Widerspruchsrecht", "txt_DokumenteWiderspruch", true},
    {"Datenschutz", "txt_DokumenteDatenschutz", true},
    {"Informationen", "txt_News", true},
    {"Betreff", "txt_EMailConfoBetreff", false},
    {"ConfoText", "txt_EMailConfoBody", false},
};

const Dokument* Find(const QString& key)
{
    for (const Dokument& d : kDokumente) {
        // Exact, case-sensitive match: "agb" is not found.
        if (key == QLatin1String(d.key))
            return &d;
    }
    return nullptr;
}

} // namespace

bool IsShopDokumentKey(const QString& key)
{
    return Find(key) != nullptr;
}

QString LoadShopDokument(const QString& key, qint32 id)
{
    const Dokument* d = Find(key);
    if (!d)
        return QString();
    // The column name comes from the fixed table above, never from the caller's text.
    const QVariant value =
        core::MainConnection.Scalar(QStringLiteral("SELECT %1 FROM tbl_OnlineShop_Dokumente WHERE lng_ID = ?")
                                        .arg(QLatin1String(d->column)),
                                    {id});
    if (value.isNull())
        return QString();
    // Encoded columns are decoded, so the caller gets the text as it was typed.
    return d->encoded ? core::HtmlDecode(value) : value.toString();
}

bool SaveShopDokument(const QString& text, const QString& key)
{
    const Dokument* d = Find(key);
    if (!d)
        return false;
    // HtmlEncode turns CR LF into a line break; the text box gives bare LF.
    QString stored = text;
    if (d->encoded) {
        // CR LF and bare LF are first made uniform, then every LF becomes CR LF: "a\r\nb\nc"
        // becomes "a\r\nb\r\nc", with no stray "\r\r\n".
        stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        stored = core::HtmlEncode(QVariant(stored));
    }
    // Always row 1, whatever row was loaded; when row 1 is missing the update touches no row and
    // the result is false.
    return core::MainConnection.Execute(
               QStringLiteral("UPDATE tbl_OnlineShop_Dokumente SET %1 = ? WHERE lng_ID = 1")
                   .arg(QLatin1String(d->column)),
               {stored}) > 0;
}

bool ShopDokumenteRowExists(qint32 id)
{
    return !core::MainConnection
                .Scalar(QStringLiteral("SELECT lng_ID FROM tbl_OnlineShop_Dokumente WHERE lng_ID = ?"), {id})
                .isNull();
}

} // namespace shop
