/*
 * Users of tbl_Einstellungen_Benutzer: each right is kept in its own column, in the order of
 * kRechteSpalten, and each password only as a libsodium Argon2id hash string. CheckAnmeldung
 * matches the typed name against the trimmed stored names without regard to case. It verifies the
 * password row by row and copies the first matching row's rights into BenutzerRechte before
 * SetBenutzerRechte applies them. Most procedures share MainRecordset, opening and closing it
 * within the one call.
 */
#include "app/core/modBenutzer.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/modMDI.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace core {

namespace {

// The same index i selects a column here, a name in BenutzerRechteListe and a field in
// CheckAnmeldung, so all three orders must stay alike.
const char* const kRechteSpalten[kBenutzerRechteAnzahl] = {
    "lng_Administrator",   "lng_Einstellungen", "lng_KundenStatistik", "lng_UmsatzStatistik",
    "lng_Buchungsjournal", "lng_OnlineShop",    "lng_Datensicherung",
};

// A stored name without the white space QString::trimmed() removes.
const QString kTrimmedName = QStringLiteral("trim(txt_Username, ' ' || char(9, 10, 11, 12, 13))");

const QString kSelectById = QStringLiteral("SELECT * FROM tbl_Einstellungen_Benutzer WHERE lng_ID = ?");

void EnsureSodium()
{
    // sodium_init returns 0 on its first success and 1 when already done, so calling it before
    // every hash is harmless; only a negative result fails.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

} // namespace

QStringList BenutzerRechteListe()
{
    return {QStringLiteral("Administrator"),    QStringLiteral("System Einstellungen"),
            QStringLiteral("Kunden Statistik"), QStringLiteral("Umsatz Statistik"),
            QStringLiteral("Buchungsjournal"),  QStringLiteral("Online Shop"),
            QStringLiteral("Datensicherung")};
}

QStringList BenutzerRechteSpalten()
{
    QStringList columns;
    for (const char* column : kRechteSpalten) {
        columns << QLatin1String(column);
    }
    return columns;
}

QString HashPasswort(const QString& passwort)
{
    EnsureSodium();
    const QByteArray utf8 = passwort.toUtf8();
    // The buffer holds the NUL-terminated hash string. That string is ASCII, so fromLatin1 loses
    // nothing.
    char hash[crypto_pwhash_STRBYTES];
    // Each call draws a fresh salt, so the same password gives a different string every time;
    // VerifyPasswort is the only way to compare.
    if (crypto_pwhash_str_alg(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return QString::fromLatin1(hash);
}

bool VerifyPasswort(const QString& hash, const QString& passwort)
{
    EnsureSodium();
    const QByteArray stored = hash.toLatin1();
    // Anything that is not an Argon2id string is refused without hashing, for example an empty
    // field. Too long a string is refused too, since the stored text plus its NUL must fit in
    // crypto_pwhash_STRBYTES.
    if (!hash.startsWith(QLatin1String("$argon2id$")) || stored.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const QByteArray utf8 = passwort.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

std::optional<Benutzer> LoadBenutzer(qint32 id)
{
    std::optional<Benutzer> result;
    MainRecordset.Open(kSelectById, MainConnection, {id});
    db::ClosingRecordset closing(MainRecordset);
    // No row with this id gives an empty optional.
    if (!MainRecordset.Eof()) {
        Benutzer benutzer;
        benutzer.lng_ID = id;
        benutzer.txt_Username = MainRecordset.Field(QStringLiteral("txt_Username")).toString();
        for (int i = 0; i < kBenutzerRechteAnzahl; ++i) {
            // Any nonzero value counts as granted; SaveBenutzer writes -1 for granted.
            benutzer.Rechte[i] = MainRecordset.Field(QLatin1String(kRechteSpalten[i])).toInt() != 0;
        }
        result = benutzer;
    }
    MainRecordset.Close();
    return result;
}

qint32 SaveBenutzer(const Benutzer& benutzer, qint32 id, const std::optional<QString>& passwort)
{
    // The hash is made before the recordset opens: hashing takes a moment.
    const bool isNew =
        MainConnection
            .Scalar(QStringLiteral("SELECT 1 FROM tbl_Einstellungen_Benutzer WHERE lng_ID = ?"), {id})
            .isNull();
    std::optional<QString> hash;
    // A nullopt password keeps an existing user's hash. A new user always gets one: with no
    // password given, the hash of the empty text is stored.
    if (passwort || isNew) {
        hash = HashPasswort(passwort.value_or(QString()));
    }

    MainRecordset.Open(kSelectById, MainConnection, {id});
    db::ClosingRecordset closing(MainRecordset);
    // An id with no row adds a new row.
    if (MainRecordset.Eof()) {
        MainRecordset.AddNew();
    }
    // Blanks around a name are invisible in the list and at the login, so they are never stored.
    MainRecordset.SetField(QStringLiteral("txt_Username"), benutzer.txt_Username.trimmed());
    if (hash) {
        MainRecordset.SetField(QStringLiteral("txt_Passwort"), *hash);
    }
    for (int i = 0; i < kBenutzerRechteAnzahl; ++i) {
        // Granted is stored as -1, refused as 0.
        MainRecordset.SetField(QLatin1String(kRechteSpalten[i]), benutzer.Rechte[i] ? -1 : 0);
    }
    MainRecordset.Update();
    // A new row's id comes from NewKey rather than from the id passed in; an existing row's id is
    // read back from the row.
    const qint32 savedId =
        isNew ? MainRecordset.NewKey().toInt() : MainRecordset.Field(QStringLiteral("lng_ID")).toInt();
    MainRecordset.Close();
    return savedId;
}

void DeleteBenutzer(qint32 id)
{
    MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Einstellungen_Benutzer WHERE lng_ID = ?"), {id});
}

bool BenutzerExists(const QString& name)
{
    // Both sides are trimmed and compared with DE_NOCASE, so " Anna " typed matches "anna" stored.
    MainRecordset.Open(
        QStringLiteral("SELECT * FROM tbl_Einstellungen_Benutzer WHERE %1 = ? COLLATE DE_NOCASE")
            .arg(kTrimmedName),
        MainConnection, {name.trimmed()});
    db::ClosingRecordset closing(MainRecordset);
    const bool exists = !MainRecordset.Eof();
    MainRecordset.Close();
    return exists;
}

bool IsLetzterAdministrator(qint32 id)
{
    MainRecordset.Open(
        QStringLiteral("SELECT lng_ID FROM tbl_Einstellungen_Benutzer WHERE lng_Administrator <> 0"),
        MainConnection);
    db::ClosingRecordset closing(MainRecordset);
    bool isAdministrator = false;
    int administrators = 0;
    while (!MainRecordset.Eof()) {
        ++administrators;
        // Counts every administrator and notes whether id is one of them.
        isAdministrator = isAdministrator || MainRecordset.Field(0).toInt() == id;
        MainRecordset.MoveNext();
    }
    MainRecordset.Close();
    // True only when id is the sole administrator. With two administrators, or when id is not one,
    // it is false.
    return isAdministrator && administrators == 1;
}

bool AdministratorExists()
{
    return MainConnection
               .Scalar(QStringLiteral(
                   "SELECT COUNT(*) FROM tbl_Einstellungen_Benutzer WHERE lng_Administrator <> 0"))
               .toInt() > 0;
}

bool CheckAnmeldung(const QString& name, const QString& passwort)
{
    // The name matches without regard to case or blanks around it (a name stored with blanks still logs
    // in); the password must match exactly.
    MainRecordset.Open(
        QStringLiteral(
            "SELECT * FROM tbl_Einstellungen_Benutzer WHERE %1 = ? COLLATE DE_NOCASE ORDER BY lng_ID")
            .arg(kTrimmedName),
        MainConnection, {name.trimmed()});
    db::ClosingRecordset closing(MainRecordset);
    bool found = false;
    // Several rows can match the trimmed, case-blind name; ORDER BY lng_ID makes the lowest id
    // whose password verifies win.
    while (!found && !MainRecordset.Eof()) {
        if (VerifyPasswort(MainRecordset.Field(QStringLiteral("txt_Passwort")).toString(), passwort)) {
            found = true;
            BenutzerRechteRecord& r = BenutzerRechte;
            qint16* fields[kBenutzerRechteAnzahl] = {
                &r.Administrator,   &r.Einstellungen, &r.KundenStatistik, &r.UmsatzStatistik,
                &r.Buchungsjournal, &r.OnlineShop,    &r.Datensicherung};
            // The stored values are copied as they are (-1 or 0), not turned into true or false as
            // LoadBenutzer does.
            for (int i = 0; i < kBenutzerRechteAnzahl; ++i) {
                *fields[i] =
                    static_cast<qint16>(MainRecordset.Field(QLatin1String(kRechteSpalten[i])).toInt());
            }
        } else {
            MainRecordset.MoveNext();
        }
    }
    MainRecordset.Close();
    // SetBenutzerRechte also runs after a failed check; BenutzerRechte then holds the values it
    // had before.
    SetBenutzerRechte();
    return found;
}

} // namespace core
