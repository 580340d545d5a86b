/*
 * Uploads the shop files one at a time over FTP. Start resets all state, Plan builds the ordered
 * list of items from the product and shop tables, and Next works through items until one needs a
 * transfer. The FTP object's putFinished signal comes back through OnPutFinished, which records
 * the outcome, clears the product's changed mark on success and calls Next again, so at most one
 * Put is outstanding. Items with a bad name or a missing local file fail inside Next's loop
 * without waiting. Finish calls the import page unless a chosen database did not arrive, emits
 * finished, and Report turns the collected lists into the user's message.
 */
#include "app/shop/ShopUpload.h"

#include "app/core/modMDI.h"
#include "app/shop/ShopTransferView.h"
#include "app/shop/modOnlineShopTransfer.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/db/Connection.h"
#include "platform/inet/Ftp.h"
#include "platform/settings/Config.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace shop {

namespace {

QString ShopFolder()
{
    // Remote paths are built by joining this value directly to relative paths, with no separator
    // added.
    return settings::Config::Text(QStringLiteral("WebShop"), QStringLiteral("Folder"));
}

} // namespace

ShopUpload::ShopUpload(inet::Ftp& ftp, ShopTransferView& view, QObject* parent)
    : QObject(parent), m_ftp(ftp), m_view(view)
{
    // The connection lasts as long as the object, so every putFinished reaches OnPutFinished. That
    // method filters signals by running state and by the current remote path.
    connect(&m_ftp, &inet::Ftp::putFinished, this, &ShopUpload::OnPutFinished);
}

void ShopUpload::Start(bool pictures, bool database)
{
    // Every list and counter is reset, so a second Start carries nothing over from the previous
    // run.
    m_items.clear();
    m_failures.clear();
    m_next = 0;
    m_handled = 0;
    m_pending = 0;
    m_database = database;
    m_databaseArrived = false;
    m_running = true;
    m_complete = false;
    m_leftAside.clear();
    m_cutAside.clear();
    m_unmarked.clear();
    m_renameRefused = false;
    m_arrived = 0;
    try {
        Plan(pictures, database);
    } catch (const db::Error& error) {
        m_items.clear();
        m_failures << QStringLiteral("Datenbank");
        m_view.AddStatusLine(QStringLiteral("Fehler: ") + error.text());
    }
    // Next is called even after a planning failure. With an empty list it goes straight to Finish,
    // so finished is emitted in this case too.
    Next();
}

void ShopUpload::Plan(bool pictures, bool database)
{
    const QString folder = ShopFolder();
    if (pictures) {
        // Each product adds 0, 1 or 2, one for each set mark, because SQLite evaluates the
        // comparisons as 1 or 0. A product with both marks set counts 2. With no rows the NULL sum
        // becomes 0, and the progress maximum is left as it was.
        m_pending =
            core::MainConnection
                .Scalar(QStringLiteral("SELECT Sum((flag_UpdatedPicSmall = 1) + (flag_UpdatedPicLarge = 1)) "
                                       "FROM tbl_Verwaltung_Produkte WHERE flag_InternetBilder <> 0 AND "
                                       "flag_Status = 0"))
                .toInt();
        if (m_pending > 0) {
            m_view.SetProgress(0);
            m_view.SetProgressMaximum(m_pending);
        }
        m_view.ShowProgress(true);
        struct Pictures {
            Kind kind;
            const char* column;
            const char* mark;
            const char* local;
            const char* remote;
        };
        // Large pictures are queued before small ones, each ordered by lng_ID. This list order is
        // the upload order.
        for (const Pictures& p : {Pictures{Kind::Large, "txt_BildGross", "flag_UpdatedPicLarge",
                                           "Internet/Pictures_Large/", "ProduktPics/Large/"},
                                  Pictures{Kind::Small, "txt_BildKlein", "flag_UpdatedPicSmall",
                                           "Internet/Pictures_Small/", "ProduktPics/Small/"}}) {
            QSqlQuery rows = core::MainConnection.Query(
                QStringLiteral(
                    "SELECT lng_ID, %1 FROM tbl_Verwaltung_Produkte WHERE flag_InternetBilder <> 0 AND "
                    "%2 = 1 AND flag_Status = 0 ORDER BY lng_ID")
                    .arg(QLatin1String(p.column), QLatin1String(p.mark)));
            while (rows.next()) {
                const QString name = rows.value(1).toString();
                // The name is not checked here; Next rejects names that contain a path part.
                m_items << Item{p.kind, rows.value(0).toInt(), name,
                                util::ProgramPath(QLatin1String(p.local) + name),
                                folder + QLatin1String(p.remote) + name};
            }
        }
        const QString background =
            core::MainConnection
                .Scalar(QStringLiteral(
                    "SELECT txt_Hintergrundbild FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1"))
                .toString();
        // The background picture is not counted in m_pending, and it never moves the progress bar.
        if (!background.isEmpty())
            m_items << Item{Kind::Background, 0, background,
                            util::ProgramPath(QStringLiteral("Internet/") + background),
                            folder + QStringLiteral("Pictures/") + background};
    }
    // The database item is always last. Its remote name differs from its display name.
    if (database)
        m_items << Item{Kind::Database, 0, QStringLiteral("DBOnlineShop.db"), ShopDatabasePath(),
                        folder + QStringLiteral("TellaroShopDB.asp")};
}

void ShopUpload::Next()
{
    while (m_next < m_items.size()) {
        const Item& item = m_items[m_next];
        // The labels are set before the checks, so items that are skipped also appear in the view.
        m_view.SetFile(item.kind == Kind::Database ? QStringLiteral("Database uploading...")
                                                   : QStringLiteral("Bilder uploading..."),
                       ShopFolder(), item.name);
        // A picture without a name has nothing to send; its mark has nothing to wait for.
        if (item.name.isEmpty() && item.kind != Kind::Database) {
            // The direct call advances m_next and calls Next itself. Returning here keeps the loop
            // from advancing a second time.
            OnPutFinished(item.remotePath, true, QString(), inet::PutResult::Unchanged);
            return;
        }
        // A name such as "../x.jpg" has the file name "x.jpg", so it differs and is rejected
        // before any transfer.
        if (QFileInfo(item.name).fileName() != item.name) {
            Fail(item, QStringLiteral("Ungültiger Dateiname"));
        } else if (!QFile::exists(item.localPath)) {
            Fail(item, QStringLiteral("Datei nicht gefunden: ") + item.localPath);
        } else {
            // The loop stops here and continues from OnPutFinished when the FTP object reports the
            // result.
            m_ftp.Put(item.remotePath, item.localPath);
            return;
        }
        // Failed pictures still advance the bar, but background and database items do not,
        // matching the count in m_pending.
        if (item.kind == Kind::Large || item.kind == Kind::Small)
            m_view.SetProgress(++m_handled);
        ++m_next;
    }
    Finish();
}

void ShopUpload::OnPutFinished(const QString& remotePath, bool ok, const QString& errorText,
                               inet::PutResult result)
{
    // Signals arriving while no upload runs, after the last item, or for another path are ignored,
    // such as a late signal from an earlier run.
    if (!m_running || m_next >= m_items.size() || m_items[m_next].remotePath != remotePath)
        return;
    const Item& item = m_items[m_next];
    if (result == inet::PutResult::Arrived)
        ++m_arrived;
    // LeftAside counts both as a refused rename and as a file left aside, so Report mentions both.
    if (result == inet::PutResult::RenameRefused || result == inet::PutResult::LeftAside)
        m_renameRefused = true;
    if (result == inet::PutResult::LeftAside)
        m_leftAside << item.remotePath;
    if (result == inet::PutResult::CutAside)
        m_cutAside << item.remotePath;
    // A failed transfer keeps the product's mark, so the picture is queued again on the next
    // upload.
    if (!ok) {
        Fail(item, errorText);
    } else {
        try {
            if (item.kind == Kind::Large)
                core::MainConnection.Execute(
                    QStringLiteral(
                        "UPDATE tbl_Verwaltung_Produkte SET flag_UpdatedPicLarge = 0 WHERE lng_ID = ?"),
                    {item.produktId});
            else if (item.kind == Kind::Small)
                core::MainConnection.Execute(
                    QStringLiteral(
                        "UPDATE tbl_Verwaltung_Produkte SET flag_UpdatedPicSmall = 0 WHERE lng_ID = ?"),
                    {item.produktId});
            else if (item.kind == Kind::Database)
                m_databaseArrived = true;
        } catch (const db::Error& error) {
            // The file is on the server; only its mark stays, so it goes again next time.
            m_unmarked << item.remotePath;
            m_view.AddStatusLine(QStringLiteral("Fehler: %1 - %2").arg(item.remotePath, error.text()));
        }
    }
    if (item.kind == Kind::Large || item.kind == Kind::Small)
        m_view.SetProgress(++m_handled);
    ++m_next;
    Next();
}

void ShopUpload::Fail(const Item& item, const QString& reason)
{
    // Failures hold remote paths, which Report compares by count with the aside lists.
    m_failures << item.remotePath;
    m_view.AddStatusLine(QStringLiteral("Fehler: %1 - %2").arg(item.remotePath, reason));
}

void ShopUpload::Finish()
{
    m_view.SetFile(QString(), QString(), QString());
    m_view.SetProgressMaximum(100);
    const bool databaseMissing = m_database && !m_databaseArrived;
    // The import page is still called when pictures failed, as long as the database was not chosen
    // or did arrive.
    if (!databaseMissing)
        PostServerURL(ShopPageAddress(QStringLiteral("TellaroShopDataTransferAccessToSQL.asp")));
    m_view.ShowProgress(false);
    const bool complete = m_failures.isEmpty() && !databaseMissing;
    m_view.SetFile(complete ? QStringLiteral("Upload beendet.") : QStringLiteral("Upload unvollständig."),
                   QString(), QString());
    // m_running is cleared before the emit, so a slot connected to finished already sees Running()
    // as false.
    m_running = false;
    m_complete = complete;
    emit finished(complete);
}

QString ShopUpload::Report() const
{
    QStringList paragraphs;
    if (!m_complete) {
        QString text = QStringLiteral(
            "Der Upload ist unvollständig. Die Statusliste nennt die Dateien, die nicht übertragen wurden");
        // When no previous file was moved aside, every failed file stayed as it was on the server.
        if (m_leftAside.isEmpty() && m_cutAside.isEmpty()) {
            text += QStringLiteral("; auf dem Server sind sie unverändert geblieben.");
        } else {
            text += QLatin1Char('.');
            for (const QString& path : m_leftAside)
                text +=
                    QStringLiteral(" Die bisherige Datei %1 liegt auf dem Server jetzt unter dem Namen %2; "
                                   "sie konnte nicht an ihren Platz zurückgebracht werden.")
                        .arg(path, inet::AsideName(path));
            for (const QString& path : m_cutAside)
                text +=
                    QStringLiteral(" Die Verbindung zum Server ist abgebrochen, nachdem die bisherige Datei "
                                   "%1 zur Seite gelegt wurde; sie liegt auf dem Server jetzt unter dem "
                                   "Namen %2.")
                        .arg(path, inet::AsideName(path));
            // For example, with three failures and one file left aside, the other two are
            // described as unchanged.
            if (m_failures.size() > m_leftAside.size() + m_cutAside.size())
                text += QStringLiteral(" Die übrigen sind auf dem Server unverändert geblieben.");
        }
        paragraphs << text;
    }
    if (m_renameRefused) {
        QString text = QStringLiteral("Der FTP-Server des Web-Shops hat das Umbenennen verweigert; ohne "
                                      "Umbenennen kann dort keine Datei sicher ersetzt werden.");
        // The shop is called unchanged only when no file arrived and no previous file was left
        // aside.
        if (m_arrived == 0 && m_leftAside.isEmpty())
            text += QStringLiteral(" Der Web-Shop ist unverändert.");
        paragraphs << text;
    }
    for (const QString& path : m_unmarked)
        paragraphs << QStringLiteral(
                          "Die Datei %1 wurde übertragen, konnte aber nicht als übertragen vermerkt "
                          "werden; sie wird beim nächsten Upload nochmals gesendet.")
                          .arg(path);
    // Paragraphs are separated by blank lines. The result is empty only when the upload was
    // complete, no rename was refused and every arrived picture was marked.
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace shop
