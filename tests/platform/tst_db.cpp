#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Creates a database file outside the layer under test (the layer never creates files).
void createDatabase(const QString& path, const char* sql)
{
    sqlite3* handle = nullptr;
    // The file is made with the SQLite API directly, so the connection under test only ever opens
    // a file that already exists.
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs every statement of the script; the message SQLite allocates is copied
    // before sqlite3_free so the failure text can still be shown.
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(handle);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

// Later tests rely on this data: ids 1 to 3 come from INTEGER PRIMARY KEY, txt_Ort defaults to
// 'Bern', and customer 3 has NULL in txt_Ort and dbl_Rabatt.
const char* const Schema =
    "CREATE TABLE tbl_Kunden (lng_ID INTEGER PRIMARY KEY, txt_Name TEXT NOT NULL,"
    " txt_Ort TEXT DEFAULT 'Bern', dbl_Rabatt REAL);"
    "CREATE TABLE tbl_Bestellung (lng_ID INTEGER PRIMARY KEY, lng_KundenID INTEGER"
    " NOT NULL REFERENCES tbl_Kunden(lng_ID), txt_Notiz TEXT NOT NULL);"
    "CREATE TABLE tbl_Staging (txt_Zeile TEXT);"
    "INSERT INTO tbl_Kunden (txt_Name, txt_Ort) VALUES ('Meier', 'Bern'), ('Huber', 'Thun'),"
    " ('Zürcher', NULL);";

} // namespace

class TestDb : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    db::Connection m_connection;

    // The table name is joined into the SQL as it is; only names from these tests are passed.
    int count(const QString& table) { return m_connection.Scalar("SELECT count(*) FROM " + table).toInt(); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("DBTellaro.db"));
        // m_dir lives as long as the test object, so the file from the previous test is removed
        // before the schema is created again.
        QFile::remove(m_path);
        createDatabase(m_path, Schema);
        // A connection opened with true as the third argument is the one checked for WAL journal,
        // synchronous 2 and foreign keys on.
        m_connection.Open(m_path, db::OpenMode::ReadWrite, true);
    }
    // Closing here lets the next init remove and recreate the file.
    void cleanup() { m_connection.Close(); }

    void durableConnectionUsesWalAndFullSync()
    {
        QCOMPARE(m_connection.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        // synchronous 2 is SQLite's FULL setting.
        QCOMPARE(m_connection.Scalar("PRAGMA synchronous").toInt(), 2);
        QCOMPARE(m_connection.Scalar("PRAGMA foreign_keys").toInt(), 1);
    }

    void transactionFailingHalfWayLeavesNothing()
    {
        bool reported = false;
        try {
            // The failing Execute throws before Commit, so the Transaction leaves scope
            // uncommitted.
            db::Transaction transaction(m_connection);
            m_connection.Execute("INSERT INTO tbl_Kunden (txt_Name) VALUES (?)", {"Neu"});
            const QVariant key = m_connection.Scalar("SELECT last_insert_rowid()");
            // txt_Notiz is NOT NULL: the second write of the pair fails.
            m_connection.Execute("INSERT INTO tbl_Bestellung (lng_KundenID, txt_Notiz) VALUES (?, ?)",
                                 {key, QVariant()});
            transaction.Commit();
        } catch (const db::Error&) {
            reported = true;
        }
        QVERIFY(reported);
        // The rollback also takes back the customer inserted before the failure, so three
        // customers remain.
        QVERIFY(!m_connection.InTransaction());
        QCOMPARE(count("tbl_Kunden"), 3);
        QCOMPARE(count("tbl_Bestellung"), 0);

        // The connection is usable again, and a committed transaction stays.
        {
            db::Transaction transaction(m_connection);
            m_connection.Execute("INSERT INTO tbl_Kunden (txt_Name) VALUES (?)", {"Neu"});
            transaction.Commit();
        }
        QCOMPARE(count("tbl_Kunden"), 4);
    }

    // What a window shows below its own sentence: what happened and what stays safe in German, SQLite's
    // own text as a detail line; the statement only in the log, a bound value nowhere.
    void driverFailuresReadInGerman_data()
    {
        // "open" runs on m_connection; "read-only", "full" and "damaged" each get their own
        // connection below.
        QTest::addColumn<QString>("kind"); // where the statement runs
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        const QString kept =
            QStringLiteral(" Bereits gespeicherte Daten bleiben unverändert.\nTechnische Angabe: ");
        QTest::newRow("rule of the database")
            << "open"
            << "INSERT INTO tbl_Bestellung (lng_KundenID, txt_Notiz) VALUES (?, ?)"
            << "Die Angaben verletzen eine Regel der Datenbank." + kept + "FOREIGN KEY constraint failed";
        QTest::newRow("unknown column")
            << "open"
            << "SELECT lng_Fehlt FROM tbl_Kunden WHERE txt_Name = ?"
            << "Die Datenbank hat den Vorgang abgelehnt." + kept + "no such column: lng_Fehlt";
        QTest::newRow("read-only file") << "read-only"
                                        << "INSERT INTO tbl_Staging (txt_Zeile) VALUES (?)"
                                        << "Die Datenbankdatei darf nicht geändert werden." + kept +
                                               "attempt to write a readonly database";
        QTest::newRow("no room left") << "full"
                                      << "INSERT INTO tbl_Staging (txt_Zeile) VALUES (?)"
                                      << "Der Datenträger ist voll." + kept + "database or disk is full";
        QTest::newRow("damaged file")
            << "damaged"
            << "SELECT txt_Zeile FROM tbl_Staging WHERE txt_Zeile <> ?"
            << QStringLiteral("Die Datenbankdatei ist beschädigt. Ihre Datensicherungen sind davon nicht "
                              "betroffen.\nTechnische Angabe: database disk image is malformed");
    }
    void driverFailuresReadInGerman()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sql);
        QFETCH(QString, text);
        // The bound value must never reach the error text; comparing the whole text proves it is
        // absent.
        const QString secret = QStringLiteral("geheim-4711");
        db::Connection other;
        db::Connection* connection = &m_connection;
        QVariantList values{secret};
        if (sql.startsWith("INSERT INTO tbl_Bestellung"))
            values = {999, secret}; // no such customer
        if (kind == "read-only") {
            // A second connection on the same file, opened read-only, turns any write into a
            // read-only failure.
            other.Open(m_path, db::OpenMode::ReadOnly);
            connection = &other;
        } else if (kind == "full") {
            other.Open(m_path);
            // Limiting the file to the pages it already has makes any write that needs a new page
            // fail as full.
            other.Execute(QStringLiteral("PRAGMA max_page_count = %1")
                              .arg(other.Scalar("PRAGMA page_count").toLongLong()));
            // A value of over 20000 characters cannot fit in the pages already there, so the
            // insert has to ask for more.
            values = {secret + QString(20000, QLatin1Char('x'))};
            connection = &other;
        } else if (kind == "damaged") {
            const QString path = m_dir.filePath(QStringLiteral("beschaedigt.db"));
            QFile::remove(path);
            // With 4096-byte pages the table's page starts at byte 4096, right after the schema
            // page.
            createDatabase(path, "PRAGMA page_size = 4096; CREATE TABLE tbl_Staging (txt_Zeile TEXT);"
                                 "INSERT INTO tbl_Staging VALUES ('a'), ('b');");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(4096)); // the table's page: its kind becomes one SQLite does not know
            QVERIFY(file.write(QByteArray(8, '\x55')) == 8);
            file.close();
            other.Open(path);
            connection = &other;
        }
        // The statement must also appear as a logged warning; ignoreMessage expects that message
        // and keeps it out of the output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(sql)));
        try {
            connection->Scalar(sql, values);
            QFAIL("the statement did not fail");
        } catch (const db::Error& error) {
            // The text is the German sentence, the kept-data sentence (the damaged file has its
            // own), then SQLite's own message; neither the statement nor the bound value appears.
            QCOMPARE(error.text(), text);
        }
    }

    void apostropheRoundTrips()
    {
        // Quotes, a semicolon and a comment marker are stored verbatim because the value is bound,
        // not written into the SQL.
        const QString name = QStringLiteral("O'Brien's \"Pizza\"; DROP TABLE tbl_Kunden; --");
        m_connection.Execute("INSERT INTO tbl_Kunden (txt_Name) VALUES (?)", {name});
        db::Recordset rs;
        rs.Open("SELECT txt_Name FROM tbl_Kunden WHERE txt_Name = ?", m_connection, {name});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Field("txt_Name").toString(), name);

        // A bare table name opens every row of that table as an editable set.
        rs.Open("tbl_Kunden", m_connection);
        rs.AddNew();
        rs.SetField("txt_Name", "D'Angelo");
        rs.Update();
        // NewKey gives the key of the row the last Update inserted.
        QCOMPARE(
            m_connection.Scalar("SELECT txt_Name FROM tbl_Kunden WHERE lng_ID = ?", {rs.NewKey()}).toString(),
            QStringLiteral("D'Angelo"));
    }

    void collationEquality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("umlaut upper and lower") << "Müller"
                                                << "MÜLLER" << true;
        QTest::newRow("ascii case") << "meier"
                                    << "MEIER" << true;
        QTest::newRow("sharp s folds to ss") << "Straße"
                                             << "STRASSE" << true;
        // A decomposed umlaut, u plus a combining diaeresis, must equal the composed one.
        QTest::newRow("decomposed umlaut") << QString::fromUtf8("Mu\xcc\x88ller") << "müller" << true;
        QTest::newRow("umlaut is not its base letter") << "Müller"
                                                       << "Muller" << false;
        QTest::newRow("different names") << "Meier"
                                         << "Mayer" << false;
    }
    void collationEquality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(m_connection.Scalar("SELECT ? = ? COLLATE DE_NOCASE", {a, b}).toInt(), equal ? 1 : 0);
        // FoldForCompare and CompareFolded must agree with the SQL collation, so comparisons made
        // outside SQL match those inside it.
        QCOMPARE(db::FoldForCompare(a) == db::FoldForCompare(b), equal);
        QCOMPARE(db::CompareFolded(a, b) == 0, equal);
    }

    void collationSortsUmlautsWithTheirLetters()
    {
        // No orders exist, so the foreign key lets every customer go.
        m_connection.Execute("DELETE FROM tbl_Kunden");
        for (const char* name : {"zimmer", "Müller", "Mayer", "MÜLLER", "Muller", "Mumenthaler", "Öttli",
                                 "Otto", "ähnlich", "Amsler"})
            m_connection.Execute("INSERT INTO tbl_Kunden (txt_Name) VALUES (?)", {QString::fromUtf8(name)});
        db::Recordset rs;
        // Umlauts sort with their base letters: ähnlich comes before Amsler because h precedes m,
        // and Öttli before Otto because l precedes o. Muller comes before Müller, and Müller and
        // MÜLLER tie, so lng_ID keeps their insertion order.
        rs.Open("SELECT txt_Name FROM tbl_Kunden ORDER BY txt_Name COLLATE DE_NOCASE, lng_ID", m_connection);
        QStringList sorted;
        for (; !rs.Eof(); rs.MoveNext())
            sorted << rs.Field(0).toString();
        QCOMPARE(sorted, (QStringList{"ähnlich", "Amsler", "Mayer", "Muller", "Müller", "MÜLLER",
                                      "Mumenthaler", "Öttli", "Otto", "zimmer"}));
    }

    void like_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape"); // empty: no ESCAPE clause
        QTest::addColumn<int>("expected");
        QTest::newRow("umlaut prefix") << "Müller"
                                       << "mü%"
                                       << "" << 1;
        QTest::newRow("umlaut prefix upper text") << "MÜLLER"
                                                  << "mü%"
                                                  << "" << 1;
        QTest::newRow("umlaut is not its base") << "Muller"
                                                << "mü%"
                                                << "" << 0;
        QTest::newRow("underscore is one character") << "Müller"
                                                     << "M_ller"
                                                     << "" << 1;
        QTest::newRow("underscore needs a character") << "Mller"
                                                      << "M_ller"
                                                      << "" << 0;
        QTest::newRow("percent in the middle") << "Bahnhofstrasse 12"
                                               << "%STRASSE%"
                                               << "" << 1;
        QTest::newRow("no match") << "Huber"
                                  << "%x%"
                                  << "" << 0;
        // The first % must give back characters until _ can match the final d: the last three
        // characters, abd, match ab_.
        QTest::newRow("percent backtracks") << "abcabd"
                                            << "%ab_"
                                            << "" << 1;
        QTest::newRow("escaped percent") << "100%"
                                         << "100\\%"
                                         << "\\" << 1;
        QTest::newRow("escaped percent is literal") << "1000"
                                                    << "100\\%"
                                                    << "\\" << 0;
        QTest::newRow("escaped underscore") << "a_c"
                                            << "a!_c"
                                            << "!" << 1;
        QTest::newRow("escaped underscore is literal") << "abc"
                                                       << "a!_c"
                                                       << "!" << 0;
    }
    void like()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(int, expected);
        const QVariant result =
            escape.isEmpty() ? m_connection.Scalar("SELECT ? LIKE ?", {text, pattern})
                             : m_connection.Scalar("SELECT ? LIKE ? ESCAPE ?", {text, pattern, escape});
        QCOMPARE(result.toInt(), expected);
    }

    void likeKeepsNullAndRefusesLongEscape()
    {
        // A NULL operand gives NULL, not 0.
        QVERIFY(m_connection.Scalar("SELECT ? LIKE 'a%'", {QVariant()}).isNull());
        // An ESCAPE text of more than one character is an error.
        QVERIFY_THROWS_EXCEPTION(db::Error, m_connection.Scalar("SELECT 'a' LIKE 'a' ESCAPE 'xy'"));
    }

    void addNewMakesKeyReadable()
    {
        db::Recordset rs;
        // -1 matches no row, so the set starts at Eof; AddNew still works on it.
        rs.Open("SELECT * FROM tbl_Kunden WHERE lng_ID = ?", m_connection, {-1});
        QVERIFY(rs.Eof());
        rs.AddNew();
        rs.SetField("TXT_NAME", "Keller"); // field names compare without regard to case
        rs.Update();
        // Three customers already exist, so a new key above 3 shows a row was really inserted.
        QVERIFY(rs.NewKey().toInt() > 3);
        QCOMPARE(rs.Field("lng_ID"), rs.NewKey());
        // After Update the row is read back, so the default the insert left to the column shows in
        // Field.
        QCOMPARE(rs.Field("txt_Ort").toString(), QStringLiteral("Bern")); // the column's default, read back
        QCOMPARE(
            m_connection.Scalar("SELECT txt_Name FROM tbl_Kunden WHERE lng_ID = ?", {rs.NewKey()}).toString(),
            QStringLiteral("Keller"));

        // A table without a key takes appended rows.
        db::Recordset staging;
        staging.Open("tbl_Staging", m_connection);
        staging.AddNew();
        staging.SetField("txt_Zeile", "Zeile 1");
        staging.Update();
        QCOMPARE(count("tbl_Staging"), 1);
    }

    void editOfCurrentRowUpdatesOnlyThatRow()
    {
        db::Recordset rs;
        // Aliased and computed columns: name maps back to txt_Name, while ort, an expression, maps
        // to no column.
        rs.Open("SELECT lng_ID AS id, txt_Name AS name, upper(txt_Ort) AS ort FROM tbl_Kunden k ORDER BY "
                "lng_ID",
                m_connection);
        QCOMPARE(rs.RecordCount(), 3);
        // MoveNext puts the cursor on the second row, id 2.
        rs.MoveNext();
        rs.SetField("name", "Huber-Gerber");
        QCOMPARE(rs.Field("name").toString(), QStringLiteral("Huber-Gerber")); // the pending value shows
        rs.Update();
        QCOMPARE(m_connection.Scalar("SELECT group_concat(txt_Name, '|') FROM tbl_Kunden ORDER BY lng_ID")
                     .toString(),
                 QStringLiteral("Meier|Huber-Gerber|Zürcher"));
        // A computed field cannot be written.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.SetField("ort", "X"));

        // Moving on saves a pending edit; Delete removes the current row.
        rs.MoveFirst();
        rs.SetField("name", "Meier AG");
        // The pending edit of row 1 is written when the cursor leaves it, with no Update call.
        rs.MoveNext();
        QCOMPARE(m_connection.Scalar("SELECT txt_Name FROM tbl_Kunden WHERE lng_ID = 1").toString(),
                 QStringLiteral("Meier AG"));
        // The cursor is on id 2, so that row goes.
        rs.Delete();
        QCOMPARE(count("tbl_Kunden"), 2);
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.Field("id")); // a deleted row has no values
        // After a Delete, MoveNext goes to the row that followed the deleted one, id 3.
        rs.MoveNext();
        QCOMPARE(rs.Field("id").toInt(), 3);
    }

    void deleteAndMoveNextWalksEveryRow()
    {
        db::Recordset rs;
        rs.Open("SELECT * FROM tbl_Kunden WHERE txt_Name <> ?", m_connection, {"Huber"});
        // Delete then MoveNext reaches every row: both non-matching customers go and only the
        // excluded one remains.
        while (!rs.Eof()) {
            rs.Delete();
            rs.MoveNext();
        }
        QCOMPARE(m_connection.Scalar("SELECT group_concat(txt_Name) FROM tbl_Kunden").toString(),
                 QStringLiteral("Huber"));
    }

    void editOfRowDeletedMeanwhileFails()
    {
        db::Recordset rs;
        rs.Open("SELECT lng_ID, txt_Name FROM tbl_Kunden WHERE lng_ID = 2", m_connection);
        // The row is deleted behind the recordset's back, so Update finds nothing to change and
        // must throw.
        m_connection.Execute("DELETE FROM tbl_Kunden WHERE lng_ID = 2");
        rs.SetField("txt_Name", "Weg");
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.Update());
    }

    void writesRefusedWhereRowsAreNotTableRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("canInsert");
        // Each row is a result whose rows cannot be traced to one row of one table: a union with a
        // join, a comma join, grouping, a view. Only the last row, a plain select without the key,
        // may add rows.
        QTest::newRow("join") << "SELECT k.lng_ID, k.txt_Name FROM tbl_Kunden k JOIN tbl_Bestellung b ON "
                                 "b.lng_KundenID = k.lng_ID UNION SELECT lng_ID, txt_Name FROM tbl_Kunden"
                              << false;
        QTest::newRow("comma join") << "SELECT a.lng_ID, b.txt_Name FROM tbl_Kunden a, tbl_Kunden b" << false;
        QTest::newRow("grouped") << "SELECT lng_ID, txt_Name FROM tbl_Kunden GROUP BY txt_Ort" << false;
        QTest::newRow("view") << "SELECT lng_ID, txt_Name FROM qry_Kunden" << false;
        QTest::newRow("no key") << "SELECT txt_Name FROM tbl_Kunden" << true;
    }
    void writesRefusedWhereRowsAreNotTableRows()
    {
        QFETCH(QString, sql);
        QFETCH(bool, canInsert);
        m_connection.Execute("CREATE VIEW IF NOT EXISTS qry_Kunden AS SELECT * FROM tbl_Kunden");
        db::Recordset rs;
        rs.Open(sql, m_connection);
        // The set has a current row, so SetField and Delete are refused because of the query, not
        // the cursor.
        QVERIFY(!rs.Eof());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.SetField("txt_Name", "X"));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.Delete());
        if (canInsert) {
            rs.AddNew();
            rs.SetField("txt_Name", "Neu");
            rs.Update();
            QCOMPARE(count("tbl_Kunden"), 4);
        } else {
            QVERIFY_THROWS_EXCEPTION(db::Error, rs.AddNew());
        }
        // No refused SetField may have written its value anywhere.
        QCOMPARE(m_connection.Scalar("SELECT count(*) FROM tbl_Kunden WHERE txt_Name = 'X'").toInt(), 0);
    }

    void nullValues()
    {
        db::Recordset rs;
        // Customer 3 holds NULL in both columns.
        rs.Open("SELECT lng_ID, txt_Ort, dbl_Rabatt FROM tbl_Kunden WHERE lng_ID = ?", m_connection, {3});
        QVERIFY(rs.Field("txt_Ort").isNull());
        QVERIFY(rs.Field(2).isNull());
        rs.SetField("dbl_Rabatt", 0.5);
        // Writing NULL over NULL must also go through.
        rs.SetField("txt_Ort", QVariant());
        rs.Update();
        QCOMPARE(rs.Field("dbl_Rabatt").toDouble(), 0.5);
        rs.SetField("dbl_Rabatt", QVariant());
        rs.Update();
        QVERIFY(m_connection.Scalar("SELECT dbl_Rabatt FROM tbl_Kunden WHERE lng_ID = 3").isNull());
        QVERIFY(m_connection.Scalar("SELECT txt_Ort FROM tbl_Kunden WHERE lng_ID = 3").isNull());
    }

    void cursorAndFieldMisuseThrows()
    {
        db::Recordset rs;
        rs.Open("tbl_Kunden", m_connection);
        // FieldIndex ignores case and gives -1 for an unknown name, where Field throws.
        QCOMPARE(rs.FieldIndex("TXT_name"), 1);
        QCOMPARE(rs.FieldIndex("gibt_es_nicht"), -1);
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.Field("gibt_es_nicht"));
        rs.MoveLast();
        QCOMPARE(rs.Field(1).toString(), QStringLiteral("Zürcher"));
        rs.MoveNext();
        QVERIFY(rs.Eof());
        // Past the last row there are no values and no next row, so both calls throw.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.Field(0));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.MoveNext());
        rs.Close();
        QVERIFY(!rs.IsOpen());
        // A closed set also reports Eof.
        QVERIFY(rs.Eof());
    }

    void missingFileFailsAndCreatesNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-write") << int(db::OpenMode::ReadWrite);
        QTest::newRow("read-only") << int(db::OpenMode::ReadOnly);
    }
    void missingFileFailsAndCreatesNothing()
    {
        QFETCH(int, mode);
        const QString missing = m_dir.filePath(QStringLiteral("fehlt.db"));
        db::Connection connection;
        // Both modes refuse a missing file instead of creating it, and the connection stays
        // closed.
        QVERIFY_THROWS_EXCEPTION(db::Error, connection.Open(missing, db::OpenMode(mode), true));
        QVERIFY(!connection.IsOpen());
        // Named as missing, not as a file that cannot be opened.
        try {
            // The message starts with a sentence naming the file as missing, path included.
            connection.Open(missing, db::OpenMode(mode));
        } catch (const db::Error& error) {
            QVERIFY2(error.text().startsWith(QStringLiteral("Die Datenbank \"%1\" fehlt.").arg(missing)),
                     qPrintable(error.text()));
        }
        // Neither the file nor its WAL or journal companions may appear.
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!QFile::exists(missing + "-wal"));
        QVERIFY(!QFile::exists(missing + "-journal"));
    }

    void readOnlyConnectionRefusesWrites()
    {
        m_connection.Close(); // the file gets a checkpoint and leaves WAL state for the read-only reader
        db::Connection readOnly;
        readOnly.Open(m_path, db::OpenMode::ReadOnly);
        QCOMPARE(readOnly.Scalar("SELECT count(*) FROM tbl_Kunden").toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 readOnly.Execute("INSERT INTO tbl_Kunden (txt_Name) VALUES (?)", {"Neu"}));
        db::Recordset rs;
        rs.Open("tbl_Kunden", readOnly);
        rs.SetField("txt_Name", "Anders");
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.Update());
        QCOMPARE(readOnly.Scalar("SELECT count(*) FROM tbl_Kunden WHERE txt_Name = 'Meier'").toInt(), 1);
        // Reopened so that cleanup and later tests find m_connection open as before.
        m_connection.Open(m_path, db::OpenMode::ReadWrite, true);
    }

    void pathsWithSpecialCharactersOpen_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks") << "Program Files/Tellaro Net";
        // Characters that mean something in a URI must stay part of the folder name.
        QTest::newRow("uri characters") << "a?b#c%20d";
        QTest::newRow("umlauts") << "Bäckerei Öz";
    }
    void pathsWithSpecialCharactersOpen()
    {
        QFETCH(QString, folder);
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
        const QString path = m_dir.path() + "/" + folder + "/DB_PRINT_Tlro.db";
        createDatabase(path, "CREATE TABLE t (x TEXT);");
        {
            db::Connection connection;
            connection.Open(path);
            connection.Execute("INSERT INTO t VALUES (?)", {"ok"});
            QCOMPARE(connection.Scalar("SELECT x FROM t").toString(), QStringLiteral("ok"));
        }
        // Nothing was written beside the intended file (a mangled URI would open or create another one).
        QCOMPARE(QDir(m_dir.path() + "/" + folder).entryList(QDir::Files), QStringList{"DB_PRINT_Tlro.db"});
    }

    void eachConnectionHasItsOwnNameAndRemovesIt()
    {
        // Each Connection registers its own named QSqlDatabase and removes it when destroyed, so
        // the count returns to its earlier value.
        const int before = int(QSqlDatabase::connectionNames().size());
        {
            db::Connection a, b;
            a.Open(m_path);
            b.Open(m_path);
            QVERIFY(a.Database().connectionName() != b.Database().connectionName());
            QCOMPARE(int(QSqlDatabase::connectionNames().size()), before + 2);
        }
        QCOMPARE(int(QSqlDatabase::connectionNames().size()), before);
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
