/*
 * Compares the running program's version with the one the service server reports and offers the
 * download window when the server's is newer; when the program is current it then compares the
 * phone book's local version with the server's in the same way. Comparisons use the whole-number
 * keys of SoftwareVersionKey, so no floating-point sum decides them. Field reads each marked
 * number from a reply. Each failure handled here (no server address, an incomplete request, a
 * reply without a version, a database error) ends in a message to the user. The install prompts
 * appear only to users who hold the administrator right.
 */
#include "app/core/mod_SoftwareUpdate.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/ServiceServer.h"
#include "app/core/WorkingWindows.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/forms/Dialogs.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <cmath>

namespace core {

SoftwareVersionNumbers ServerSoftwareVersion;

SoftwareVersionNumbers OwnSoftwareVersion()
{
    // A missing part, or one that is no number, reads as 0: "5.2" gives 5.2.0.
    const QStringList parts = SoftwareVersion().split(QLatin1Char('.'));
    SoftwareVersionNumbers own;
    own.Major = parts.value(0).toInt();
    own.Minor = parts.value(1).toInt();
    own.Revision = parts.value(2).toInt();
    return own;
}

double SoftwareVersionValue(double major, double minor, double revision)
{
    // Example: 3.12.45 gives 3000 + 12 + 0.0045 = 3012.0045.
    return major * 1000 + minor + revision * 0.0001;
}

qint64 SoftwareVersionKey(double major, double minor, double revision)
{
    // Rounds each part and packs the parts into separate decimal places while minor stays below
    // 1000 and revision below 10000. Example: 3.12.45 gives 30000000 + 120000 + 45 = 30120045.
    return std::llround(major) * 10000000 + std::llround(minor) * 10000 + std::llround(revision);
}

namespace {

const QString kSoftwareTitle = QStringLiteral("Software aktualisieren");
const QString kPhoneBookTitle = QStringLiteral("Telefonbuch aktualisieren");

qint64 OwnKey()
{
    const SoftwareVersionNumbers own = OwnSoftwareVersion();
    return SoftwareVersionKey(own.Major, own.Minor, own.Revision);
}

// The text between the first opening and the first closing marker, read as a whole number.
std::optional<qint64> Field(const QString& reply, const QString& open, const QString& close)
{
    // Both markers are searched from the start of the reply. A closing marker that comes before
    // the end of the opening one therefore gives no value, instead of a negative length.
    const qsizetype start = reply.indexOf(open);
    const qsizetype end = reply.indexOf(close);
    if (start < 0 || end < 0 || end < start + open.size()) {
        return std::nullopt;
    }
    const QString text = reply.mid(start + open.size(), end - start - open.size()).trimmed();
    // At most nine digits are taken, so the value fits and toLongLong cannot overflow; a sign,
    // decimals or an empty field give nothing. Example: "=/01= 7 =01/=" gives start 0 and end 8,
    // and the text " 7 " trims to 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text.toLongLong();
}

bool MayInstall()
{
    return HasRecht(BenutzerRechte.Administrator);
}

std::optional<qint64> LocalPhoneBookVersion()
{
    // Rows are read with the highest ID first, so that row's version counts; an empty table gives
    // no value.
    PhoneBookRecordset.Open(
        QStringLiteral("SELECT lng_PhoneBookVersion FROM tbl_PhoneBookVersion ORDER BY ID DESC"),
        PhoneBookConnection);
    db::ClosingRecordset closing(PhoneBookRecordset);
    std::optional<qint64> version;
    if (!PhoneBookRecordset.Eof()) {
        version = PhoneBookRecordset.Field(0).toLongLong();
    }
    PhoneBookRecordset.Close();
    return version;
}

void CheckPhoneBookVersion(const QString& reply)
{
    const std::optional<qint64> server = ParsePhoneBookVersionReply(reply);
    if (!server) {
        forms::Message(kPhoneBookTitle,
                       QStringLiteral("Die Versionsinformation des Telefonbuchs konnte nicht "
                                      "abgerufen werden."),
                       forms::Icon::Warning);
        return;
    }
    std::optional<qint64> local;
    try {
        local = LocalPhoneBookVersion();
    } catch (const db::Error& error) {
        forms::Message(kPhoneBookTitle, error.text(), forms::Icon::Critical);
        return;
    }
    // Without a local version, or with equal versions, no update is offered and the current
    // message shows.
    if (local && *server > *local) {
        PromptPhoneBookUpdate();
        return;
    }
    forms::Message(kPhoneBookTitle, QStringLiteral("Das Telefonbuch ist auf dem aktuellsten Stand."));
}

} // namespace

bool CheckSoftwareVersion(double major, double minor, double revision)
{
    // Equal versions count as current, so only a strictly greater server key leads to the update
    // prompt.
    return OwnKey() >= SoftwareVersionKey(major, minor, revision);
}

bool IsNewerSoftwareVersion(double major, double minor, double revision)
{
    return SoftwareVersionKey(major, minor, revision) >= OwnKey();
}

void SaveSoftwareVersion()
{
    const SoftwareVersionNumbers own = OwnSoftwareVersion();
    // The statement has no WHERE, so it sets these columns in every row of the table.
    MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_SoftwareVersion_Major = ?, "
                       "lng_SoftwareVersion_Minor = ?, lng_SoftwareVersion_Revision = ?"),
        {qint64(own.Major), qint64(own.Minor), qint64(own.Revision)});
}

std::optional<SoftwareVersionNumbers> ParseSoftwareVersionReply(const QString& reply)
{
    const std::optional<qint64> major = Field(reply, QStringLiteral("=/01="), QStringLiteral("=01/="));
    const std::optional<qint64> minor = Field(reply, QStringLiteral("=/02="), QStringLiteral("=02/="));
    const std::optional<qint64> revision = Field(reply, QStringLiteral("=/03="), QStringLiteral("=03/="));
    if (!major || !minor || !revision) {
        return std::nullopt;
    }
    return SoftwareVersionNumbers{double(*major), double(*minor), double(*revision)};
}

std::optional<qint64> ParsePhoneBookVersionReply(const QString& reply)
{
    return Field(reply, QStringLiteral("=/01="), QStringLiteral("=01/="));
}

void CheckSoftwareUpdate()
{
    const QString address = ServicePageAddress(QStringLiteral("TellaroNet_SoftwareVersion.asp"));
    if (address.isEmpty()) {
        forms::Message(kSoftwareTitle, kKeinServiceServer, forms::Icon::Warning);
        return;
    }
    bool completed = false;
    const QString reply = shop::PostServerURL(address, &completed);
    // A request that did not complete is treated like a reply without a version, so both give the
    // same warning.
    const std::optional<SoftwareVersionNumbers> version =
        completed ? ParseSoftwareVersionReply(reply) : std::nullopt;
    if (!version) {
        forms::Message(kSoftwareTitle,
                       QStringLiteral("Die Versionsinformation konnte nicht abgerufen werden."),
                       forms::Icon::Warning);
        return;
    }
    // After the software prompt the phone-book check is skipped; it runs only when the program is
    // current.
    if (!CheckSoftwareVersion(version->Major, version->Minor, version->Revision)) {
        PromptSoftwareUpdate();
        return;
    }
    forms::Message(kSoftwareTitle, QStringLiteral("Die Software ist auf dem aktuellsten Stand."));

    // A failed request gives the empty text, which holds no version.
    CheckPhoneBookVersion(
        shop::PostServerURL(ServicePageAddress(QStringLiteral("TellaroNet_PhoneBookVersion.asp"))));
}

void PromptSoftwareUpdate()
{
    if (!MayInstall()) {
        return;
    }
    if (forms::Dialogs::instance().MsgBox(
            QStringLiteral("Eine neue Version steht zum Herunterladen bereit. Möchten "
                           "Sie Ihre Software jetzt aktualisieren?"),
            forms::Buttons::YesNo, forms::Icon::None, kSoftwareTitle) == forms::Answer::Yes) {
        ShowWorkingWindow(QStringLiteral("frmSystemSoftwareUpdate"), WindowShow::Modal);
    }
}

void PromptPhoneBookUpdate()
{
    if (!MayInstall()) {
        return;
    }
    if (forms::Dialogs::instance().MsgBox(
            QStringLiteral("Eine neue Telefonbuch Version steht zum Herunterladen "
                           "bereit. Möchten Sie Ihr Telefonbuch jetzt aktualisieren?"),
            forms::Buttons::YesNo, forms::Icon::None, kPhoneBookTitle) == forms::Answer::Yes) {
        ShowWorkingWindow(QStringLiteral("frmSystemTelefonbuchUpdate"), WindowShow::Modal);
    }
}

} // namespace core
