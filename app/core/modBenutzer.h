#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace core {

// The rights in the order of the user window's rights list and of BenutzerRechte: Administrator,
// System Einstellungen, Kunden Statistik, Umsatz Statistik, Buchungsjournal, Online Shop, Datensicherung.
constexpr int kBenutzerRechteAnzahl = 7;
QStringList BenutzerRechteListe();   // the list entries, "Administrator" ... "Datensicherung"
QStringList BenutzerRechteSpalten(); // the columns, "lng_Administrator" ... "lng_Datensicherung"

// One row of tbl_Einstellungen_Benutzer as the user window shows it. The password never leaves the
// store: it is kept only as an Argon2id hash.
struct Benutzer {
    qint32 lng_ID = 0;
    QString txt_Username;
    std::array<bool, kBenutzerRechteAnzahl> Rechte{};
};

// The user with this id, or nothing for an unknown id.
std::optional<Benutzer> LoadBenutzer(qint32 id);

// Writes the user into the row with lng_ID = id, or into a new row when there is none, and returns the
// row's id. passwort: the new password; nullopt keeps the stored one (a new row gets the empty password).
qint32 SaveBenutzer(const Benutzer& benutzer, qint32 id, const std::optional<QString>& passwort);

// Deletes the row with lng_ID = id.
void DeleteBenutzer(qint32 id);

// True when a user of this name exists; names that differ only in case count as equal.
bool BenutzerExists(const QString& name);

// True when the user with this id holds the administrator right and no other user does.
bool IsLetzterAdministrator(qint32 id);

// True when at least one user holds the administrator right.
bool AdministratorExists();

// The login check: true when a user of this name (without regard to case) has exactly this password.
// On success BenutzerRechte takes that user's rights; in every case the rights are applied to the main
// window (SetBenutzerRechte) before it returns.
bool CheckAnmeldung(const QString& name, const QString& passwort);

// The stored form of a password (Argon2id, libsodium's text form), and its check. A stored value that
// is no such hash matches no password.
QString HashPasswort(const QString& passwort);
bool VerifyPasswort(const QString& hash, const QString& passwort);

} // namespace core
