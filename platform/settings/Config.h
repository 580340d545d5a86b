#pragma once

#include <QString>
#include <QtGlobal>

namespace settings {

// Tellaro.ini in the program folder, read (never written) by the program. A missing key reads as
// empty text, 0 for a number; the web-shop time-out as 60 seconds. Secrets read here are never logged.
class Config {
public:
    static QString Text(const QString& section, const QString& key);
    static int Int(const QString& section, const QString& key, int defaultValue = 0);
    // [WebShop] TimeoutSeconds: 60 when absent, not a number or not positive; at most 3600.
    static int TimeoutSeconds();
    // [Update] DownloadLimitMB, the size past which a download stops: 2048 MB when absent, not a number
    // or not positive.
    static qint64 DownloadLimitBytes();
    static void Reload(); // forget the cached file (tests write their own)
};

} // namespace settings
