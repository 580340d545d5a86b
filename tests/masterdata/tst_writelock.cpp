/*
 * For each of five master-data windows, stores one record through its module's save function and
 * opens the window from the form registry. While a WriteLock holds the main database file, it
 * clicks save and then delete. Each click must end in a critical dialog with the window still
 * open. After the lock is released the row must still exist exactly once, and a fresh save must
 * raise no dialog and request the after-write wait. Mask carries what the test body needs from
 * Open, and cleanup deletes the windows before the program goes.
 */
#include "app/masterdata/frmProdukte.h"
#include "app/masterdata/frmProdukteExtras.h"
#include "app/masterdata/frmProdukteKategorien.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/frmVerwaltungKuriere.h"
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "platform/forms/FormRegistry.h"

#include "masterdata/MaskWindowTest.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"
#include "support/WriteLock.h"

#include <QPushButton>
#include <QtTest>

namespace {

// One master-data window with a stored record to load into its mask.
struct Mask {
    // The window comes from forms::Instance, and cleanup deletes it.
    QWidget* window = nullptr;
    // Table name used in the row count once the lock is released.
    QString table;
    qint32 id = 0;
    // Reloads the stored record into the mask, so each click acts on that record rather than on
    // what the previous click left.
    std::function<void()> load;
};

// A category is stored for every window: the product needs it as its group, and the category
// window loads it directly.
Mask Open(const QString& name)
{
    const qint32 kategorie = masterdata::SaveProduktKategorie(
        masterdata::ProduktKategorie{-1, QStringLiteral("Pizza"), 1, true}, -1);
    if (name == QLatin1String("frmVerwaltungKunden")) {
        masterdata::Kunde kunde;
        kunde.txt_Name = QStringLiteral("Huber");
        kunde.txt_Telefon = QStringLiteral("0441234567");
        const qint32 id = masterdata::SaveKunde(kunde, -1);
        auto* window = forms::Instance<frmVerwaltungKunden>();
        return {window, QStringLiteral("tbl_Verwaltung_Kunden"), id, [window, id] { window->LoadKunde(id); }};
    }
    if (name == QLatin1String("frmProdukte")) {
        masterdata::Produkt produkt;
        produkt.lng_ProduktGruppe = kategorie;
        produkt.txt_Kurzzeichen = QStringLiteral("P1");
        produkt.txt_Produkt = QStringLiteral("Margherita");
        produkt.txt_Stueckelung = QStringLiteral("Stk.");
        // A failed save gives id 0, which the test's mask.id > 0 check rejects.
        const qint32 id = masterdata::SaveProdukt(produkt, -1).value_or(0);
        auto* window = forms::Instance<frmProdukte>();
        return {window, QStringLiteral("tbl_Verwaltung_Produkte"), id,
                [window, id] { window->LoadProdukt(id); }};
    }
    if (name == QLatin1String("frmProdukteExtras")) {
        masterdata::ProduktExtra extra;
        extra.txt_Extra = QStringLiteral("Oliven");
        extra.txt_Stueckelung = QStringLiteral("Stk.");
        const qint32 id = masterdata::SaveProduktExtra(extra, -1).value_or(0);
        auto* window = forms::Instance<frmProdukteExtras>();
        return {window, QStringLiteral("tbl_Verwaltung_ProdukteExtras"), id,
                [window, id] { window->LoadProduktExtra(id); }};
    }
    if (name == QLatin1String("frmProdukteKategorien")) {
        auto* window = forms::Instance<frmProdukteKategorien>();
        return {window, QStringLiteral("tbl_Verwaltung_ProdukteKategorien"), kategorie,
                [window, kategorie] { window->LoadProduktKategorie(kategorie); }};
    }
    // Any name not matched above, including an unknown one, opens the courier window.
    const qint32 id =
        masterdata::SaveKurier(masterdata::Kurier{-1, QStringLiteral("AB"), QStringLiteral("Anton"), 1}, -1);
    auto* window = forms::Instance<frmVerwaltungKuriere>();
    return {window, QStringLiteral("tbl_Verwaltung_Kuriere"), id, [window, id] { window->LoadKurier(id); }};
}

} // namespace

// Another program holds the business database's write lock past the busy time-out while an operator
// saves and deletes in each master-data window.
class TestWriteLock : public QObject {
    Q_OBJECT
private slots:
    // Each data row gets its own program and database, checked valid before the row runs.
    void init()
    {
        m_program = std::make_unique<mwtest::Program>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    }
    void cleanup()
    {
        // Deletes every window still registered before the program is reset, so no window outlives
        // the database its record came from.
        delete forms::Existing<frmVerwaltungKunden>();
        delete forms::Existing<frmProdukte>();
        delete forms::Existing<frmProdukteExtras>();
        delete forms::Existing<frmProdukteKategorien>();
        delete forms::Existing<frmVerwaltungKuriere>();
        m_program.reset();
    }

    // The row names must match the names Open compares against.
    void saveAndDeleteSayWhyAndTheWindowGoesOn_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : {"frmVerwaltungKunden", "frmProdukte", "frmProdukteExtras",
                                   "frmProdukteKategorien", "frmVerwaltungKuriere"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void saveAndDeleteSayWhyAndTheWindowGoesOn()
    {
        QFETCH(QString, window);
        const Mask mask = Open(window);
        QVERIFY(mask.id > 0);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        mask.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(mask.window));
        {
            // Both clicks happen while this lock is held. It is released at the closing brace,
            // before the count and the second save.
            testsupport::WriteLock lock(core::MainConnection.FilePath());
            for (const char* button : {"cmdSave", "cmdDelete"}) {
                // Cleared per button, so the checks below see only this click's dialogs.
                dialogs->ClearQuestions();
                // The queued Yes answers the delete confirmation, so the delete reaches the locked
                // database. The save click may leave it unused.
                dialogs->QueueAnswer(forms::Answer::Yes); // "really delete?"
                mask.load();
                mask.window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                QVERIFY2(!dialogs->Questions().isEmpty(), button);
                QCOMPARE(dialogs->Last().icon, forms::Icon::Critical);
                QVERIFY(mask.window->isVisible());
            }
        }
        // Exactly one row: the failed delete removed nothing, and the failed save added no copy.
        QCOMPARE(
            core::MainConnection
                .Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE lng_ID = ?").arg(mask.table), {mask.id})
                .toInt(),
            1);

        // The lock gone, the same window saves.
        dialogs->ClearQuestions();
        mask.load();
        mask.window->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
        // With the lock gone, no dialog at all may appear. The failure message shows the last
        // dialog's text.
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        // The successful write must have asked for the after-write wait.
        QVERIFY(waits.requested().contains(forms::WaitAfterWriteMs));
    }

private:
    std::unique_ptr<mwtest::Program> m_program;
};

// A GUI main, since the windows are shown and exposed.
QTEST_MAIN(TestWriteLock)
#include "tst_writelock.moc"
