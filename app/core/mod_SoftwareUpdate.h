#pragma once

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

// True when the program's own version is at least the given one (the program is current).
bool CheckSoftwareVersion(double major, double minor, double revision);

// True when the given version is at least the program's own version; false when the program is newer.
bool IsNewerSoftwareVersion(double major, double minor, double revision);

// Writes the program's own version into the version columns of the settings row.
void SaveSoftwareVersion();

// Asks whether to download and install a newer version. The download window is not part of the
// program yet, so nothing is asked.
void PromptSoftwareUpdate();

} // namespace core
