#pragma once

#include "app/core/SoftwareVersion.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace core {

// A program version as the service server reports it and as the settings row stores it.
struct SoftwareVersionNumbers {
    double Major = 0;
    double Minor = 0;
    double Revision = 0;
};

// The newest program version the service server reports; 0.0.0 until it has been obtained.
extern SoftwareVersionNumbers ServerSoftwareVersion;

// The running program's own version, as the build carries it.
SoftwareVersionNumbers OwnSoftwareVersion();

// One number for a version, so two versions compare through it: major x 1000 + minor + revision x 0.0001.
double SoftwareVersionValue(double major, double minor, double revision);

// The same order as SoftwareVersionValue, in whole numbers (major x 10^7 + minor x 10^4 + revision), so
// two versions compare exactly.
qint64 SoftwareVersionKey(double major, double minor, double revision);

// True when the program's own version is at least the given one (the program is current).
bool CheckSoftwareVersion(double major, double minor, double revision);

// True when the given version is at least the program's own version; false when the program is newer.
bool IsNewerSoftwareVersion(double major, double minor, double revision);

// Writes the program's own version into the version columns of the settings row.
void SaveSoftwareVersion();

// The numbers of a version reply: major between "=/01=" and "=01/=", minor between "=/02=" and "=02/=",
// revision between "=/03=" and "=03/=" (first occurrence of each marker). Nothing when a marker is
// missing or a field is not a whole number from 0 to 999999999.
std::optional<SoftwareVersionNumbers> ParseSoftwareVersionReply(const QString& reply);

// The phone-book version of its reply: the whole number between "=/01=" and "=01/=", or nothing.
std::optional<qint64> ParsePhoneBookVersionReply(const QString& reply);

// The menu check: asks the service server for the newest version; offers a newer one
// (PromptSoftwareUpdate), or says the program is current and goes on with the phone-book check. A server
// that cannot be asked or answers no version is reported as such, never as "current".
void CheckSoftwareUpdate();

// Asks whether to download and install the newer version and shows the download window on Yes. Asks
// nothing while logins are required and the user is no administrator.
void PromptSoftwareUpdate();

// The phone-book twin of PromptSoftwareUpdate.
void PromptPhoneBookUpdate();

} // namespace core
