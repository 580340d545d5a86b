#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace inet {
class Ftp;
enum class PutResult;
} // namespace inet

namespace shop {

class ShopTransferView;

// The upload of the shop's data over an open FTP connection: the changed large and small product pictures
// and the shop's title picture (when pictures are chosen), then the export as "TellaroShopDB.asp" (when
// the database is chosen), then the shop's import page. Remote paths begin with [WebShop] Folder.
// A picture's "changed" mark is cleared only once its file has arrived; a missing local file or a failed
// transfer keeps the mark and is listed in the status list. The import page is not called when the
// database was chosen and did not arrive. It runs through the FTP object's signals, so the user
// interface stays live; finished() tells the end and Report() what the user must be told.
class ShopUpload : public QObject {
    Q_OBJECT
public:
    ShopUpload(inet::Ftp& ftp, ShopTransferView& view, QObject* parent = nullptr);

    void Start(bool pictures, bool database);
    bool Running() const { return m_running; }
    // The files that did not arrive, as the status list names them.
    const QStringList& Failures() const { return m_failures; }
    // What the last upload left for the user to know, as the box after it says it: which files did not
    // arrive and whether they stayed as they were on the server, a previous file that now lies under
    // another name (and whether the connection broke meanwhile), a server that refuses renaming, a file that
    // arrived but keeps its mark. Empty when everything chosen arrived.
    QString Report() const;

signals:
    // complete: everything chosen arrived and the import page was called.
    void finished(bool complete);

private:
    enum class Kind { Large, Small, Background, Database };
    struct Item {
        Kind kind;
        qint32 produktId = 0;
        QString name;
        QString localPath;
        QString remotePath;
    };

    void Plan(bool pictures, bool database);
    void Next();
    void OnPutFinished(const QString& remotePath, bool ok, const QString& errorText, inet::PutResult result);
    void Fail(const Item& item, const QString& reason);
    void Finish();

    inet::Ftp& m_ftp;
    ShopTransferView& m_view;
    QList<Item> m_items;
    qsizetype m_next = 0;
    int m_handled = 0;
    int m_pending = 0;
    bool m_database = false;
    bool m_databaseArrived = false;
    bool m_running = false;
    bool m_complete = false;
    QStringList m_failures;
    QStringList m_leftAside; // remote paths whose previous file lies under its aside name
    QStringList m_cutAside;  // the same, because the connection broke during the swap
    QStringList m_unmarked;  // pictures that arrived but keep their "changed" mark
    bool m_renameRefused = false;
    int m_arrived = 0;
};

} // namespace shop
