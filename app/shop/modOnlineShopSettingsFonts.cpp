/*
 * Loads and saves the shop's look in tbl_OnlineShop_CorporateIdentity, turns colour values into
 * hex text and handles the title picture. A chosen picture is checked by CheckLogo, which also
 * settles its extension, then copied to the temporary logo name by StageLogo. InstallLogo later
 * copies that file, or the default picture when none waits, onto the installed logo name. Every
 * file copy goes through CopyReplacing.
 */
#include "app/shop/modOnlineShopSettingsFonts.h"

#include "app/core/modMDI.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace shop {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT lng_ID, txt_BalkenfarbeDEZ, txt_BalkenfarbeHEX, txt_SchriftfarbeDEZ, txt_SchriftfarbeHEX, "
    "txt_Hintergrundbild, txt_ShopTitel FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = ?");

// Copies through a temporary file beside the target, so the target is either the old or the whole new file.
bool CopyReplacing(const QString& source, const QString& target, QString& error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(QFileInfo(source).fileName(), in.errorString());
        return false;
    }
    QSaveFile out(target);
    // The whole source is read into memory at once; a failed open, write or commit takes its error
    // text from the target.
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit()) {
        error = QStringLiteral("%1: %2").arg(QFileInfo(target).fileName(), out.errorString());
        return false;
    }
    return true;
}

} // namespace

std::optional<CorporateIdentity> LoadCorporateIdentity(qint32 id)
{
    QSqlQuery query = core::MainConnection.Query(kSelect, {id});
    if (!query.next())
        return std::nullopt;
    CorporateIdentity ci;
    ci.lng_ID = query.value(0).toInt();
    ci.txt_BalkenfarbeDEZ = query.value(1).toString();
    ci.txt_BalkenfarbeHEX = query.value(2).toString();
    ci.txt_SchriftfarbeDEZ = query.value(3).toString();
    ci.txt_SchriftfarbeHEX = query.value(4).toString();
    ci.txt_Hintergrundbild = query.value(5).toString();
    ci.txt_ShopTitel = query.value(6).toString();
    return ci;
}

bool SaveCorporateIdentity(const CorporateIdentity& ci)
{
    // Writes row 1 whatever ci.lng_ID holds, so values loaded from the defaults row 0 are saved as
    // the current settings; quotes are stripped from the title on the way.
    return core::MainConnection.Execute(
               QStringLiteral("UPDATE tbl_OnlineShop_CorporateIdentity SET txt_BalkenfarbeDEZ = ?, "
                              "txt_BalkenfarbeHEX = ?, txt_SchriftfarbeDEZ = ?, txt_SchriftfarbeHEX = ?, "
                              "txt_Hintergrundbild = ?, txt_ShopTitel = ? WHERE lng_ID = 1"),
               {ci.txt_BalkenfarbeDEZ, ci.txt_BalkenfarbeHEX, ci.txt_SchriftfarbeDEZ, ci.txt_SchriftfarbeHEX,
                ci.txt_Hintergrundbild, StripQuotes(ci.txt_ShopTitel)}) > 0;
}

QString ColorCodeToRGB(qint32 color)
{
    QString text;
    // The bytes at shifts 0, 8 and 16 give red, green and blue, each padded to two hex digits:
    // 65535 gives "FF", "FF", "00", so "FFFF00".
    for (int shift : {0, 8, 16})
        text += QStringLiteral("%1").arg((color >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString StripQuotes(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('"'));
    cleaned.remove(QLatin1Char('\''));
    return cleaned;
}

QString InternetPath(const QString& fileName)
{
    return util::ProgramPath(QStringLiteral("Internet/") + fileName);
}

QString DefaultLogoName()
{
    return QStringLiteral("logo_demokurier.jpg");
}

std::optional<QString> CheckLogo(const QString& path, QString& refusal)
{
    QImageReader reader(path);
    // The format comes from the file's bytes, not its name, so a GIF named .jpg is still read as
    // gif.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // The whole picture must decode, not only its header.
    const QImage image = reader.read();
    if ((format != "gif" && format != "jpeg") || image.isNull()) {
        refusal = QStringLiteral("Die gewählte Datei ist kein GIF- oder JPG-Bild.");
        return std::nullopt;
    }
    // QSize takes the width first: only exactly 900 wide and 80 high passes.
    if (image.size() != QSize(900, 80)) {
        refusal = QStringLiteral("Das Bild muss Höhe: 900 x Breite: 80 Pixel sein.");
        return std::nullopt;
    }
    // The stored name keeps the chosen file's own spelling of its extension (Banner.GIF -> GIF) when
    // it names the format; otherwise the format decides.
    const QString suffix = QFileInfo(path).suffix();
    const QString expected = format == "gif" ? QStringLiteral("gif") : QStringLiteral("jpg");
    // "Banner.GIF" read as gif gives "GIF"; "photo.jpeg" read as jpeg gives "jpg", since "jpeg" is
    // not the expected spelling.
    return suffix.compare(expected, Qt::CaseInsensitive) == 0 ? suffix : expected;
}

bool StageLogo(const QString& source, const QString& ext, QString& error)
{
    return CopyReplacing(source, InternetPath(QStringLiteral("temp_logo_kurier.") + ext), error);
}

bool InstallLogo(const QString& ext, QString& error)
{
    const QString temp = InternetPath(QStringLiteral("temp_logo_kurier.") + ext);
    // With no staged picture, the default picture of the same extension is staged first; a failing
    // copy ends here with error set.
    if (!QFile::exists(temp) &&
        !CopyReplacing(InternetPath(QStringLiteral("logo_demokurier.") + ext), temp, error))
        return false;
    // The staged file stays in place after this copy.
    return CopyReplacing(temp, InternetPath(QStringLiteral("logo_kurier.") + ext), error);
}

} // namespace shop
