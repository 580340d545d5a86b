// Taking a 30-line web order (ten pizzas, each with two extras) over into order entry, against the shop's
// detail page on a loopback HTTP server. The request's wait window closes at its first one-second tick by
// design, so the take-over is measured twice:
//   BM_Uebernahme: everything the double click does but the wait window: the customer found by the web
//     telephone number, order entry's search for him (new order), the detail page fetched with the
//     program's HTTP client, the 30 lines completed through the grid's edit cycle, the window repainted;
//   BM_Uebernahme_Doppelklick: the operator's double click as it is, wait window included;
//   BM_Detailseite: the detail request alone.
// The anchor beside them: the same request with Qt's own network access manager, the 30 raw product and
// extra queries, and their 30 x 14 cells written into Qt's own item model shown in a QTableView, painted.

#include "AnchorView.h"
#include "BenchProgram.h"
#include "ShortRun.h"
#include "app/core/OrderEntrySearch.h"
#include "app/core/WorkingWindows.h"
#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "app/shop/WebBestellungUebernahme.h"
#include "app/shop/frmInternetBestellungen.h"
#include "app/shop/mod_InternetTransfer.h"
#include "control/CCells.h"
#include "control/CTabulonCtrl.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/inet/Http.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kZeilen = 30;
const QString kTelefon = QStringLiteral("079 123 45 67"); // Meier's mobile number, as the shop wrote it

std::unique_ptr<testsupport::TestProgramFolder> g_folder;
std::unique_ptr<testsupport::LoopbackHttpServer> g_server;
testsupport::ScriptedDialogs* g_dialogs = nullptr;
QList<std::pair<bool, qint32>> g_zeilen; // product?, id

bool Prepare()
{
    g_folder = benchsupport::OpenProgram(testsupport::TestProgramFolder::Content::Demo,
                                         benchsupport::Databases::All);
    if (!g_folder) {
        return false;
    }
    g_server = std::make_unique<testsupport::LoopbackHttpServer>();
    g_folder->writeConfig({{QStringLiteral("WebShop/BaseAddress"), g_server->baseAddress()},
                           {QStringLiteral("WebShop/Folder"), QStringLiteral("shop/")}});

    QSqlQuery produkte = core::MainConnection.Query(QStringLiteral(
        "SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen LIKE 'P%' ORDER BY lng_ID"));
    QList<qint32> pizzen;
    while (produkte.next()) {
        pizzen << produkte.value(0).toInt();
    }
    QSqlQuery extras = core::MainConnection.Query(
        QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras WHERE txt_Extra IN ('Extra Käse', "
                       "'Oliven') ORDER BY lng_ID"));
    QList<qint32> zutaten;
    while (extras.next()) {
        zutaten << extras.value(0).toInt();
    }
    if (pizzen.isEmpty() || zutaten.size() != 2) {
        std::fprintf(stderr, "the demo restaurant has no pizzas with extras\n");
        return false;
    }
    QByteArray details = "<BESTELLUNGEN>";
    for (int i = 0; i < kZeilen; ++i) {
        const bool produkt = i % 3 == 0;
        const qint32 id = produkt ? pizzen.at((i / 3) % pizzen.size()) : zutaten.at(i % 3 - 1);
        g_zeilen << std::pair{produkt, id};
        details +=
            QStringLiteral("<RECORD><ISPRODUKT>%1</ISPRODUKT><PRODUKTID>%2</PRODUKTID><ANZAHL>%3</ANZAHL>"
                           "<BEZEICHNUNG>Zutat</BEZEICHNUNG></RECORD>")
                .arg(produkt ? 1 : 0)
                .arg(id)
                .arg(1 + i % 2)
                .toUtf8();
    }
    details += "</BESTELLUNGEN>";
    g_server->setPage("/shop/WebShopBestellungen_Details.asp", details);
    core::MainConnection.Execute(QStringLiteral(
        "INSERT INTO tbl_WebShop_Bestellungen_Master (lng_ID, txt_Firma, txt_Name, txt_Vorname, txt_Strasse, "
        "txt_Etage, txt_PLZOrt, txt_Telefon, txt_EMail, txt_Versandart, txt_Versandzeit, txt_Anmerkungen, "
        "dbl_Total) VALUES (4711, '', 'Meier', 'Hans', 'Seeweg 3', '', '8000 Zürich', '079 123 45 67', '', "
        "'Lieferung', '5. Mai 2026', '', 0)"));
    core::ClearWorkingWindows();
    core::RegisterWorkingWindows();
    return true;
}

frmAuftragswesenAuftragserfassung* Auftrag()
{
    return forms::Existing<frmAuftragswesenAuftragserfassung>();
}

// True when the order form holds the 30 lines and a total.
bool Gefuellt()
{
    frmAuftragswesenAuftragserfassung* auftrag = Auftrag();
    return auftrag &&
           !auftrag->BestellungGrid()
                ->CellSet()
                .Item(kZeilen - 1, auftrag->lngColCcy)
                .Value()
                .toString()
                .isEmpty() &&
           auftrag->BestellungGrid()
               ->CellSet()
               .Item(kZeilen, auftrag->lngColCcy)
               .Value()
               .toString()
               .isEmpty() &&
           auftrag->BestellungTotalGrid()->CellSet().Item(3, 2).Value().toDouble() > 0;
}

void ClearOrder()
{
    if (frmAuftragswesenAuftragserfassung* auftrag = Auftrag()) {
        auftrag->ClearBestellungMaske();
    }
    QApplication::processEvents();
}

// The detail page as the program's HTTP client fetches it, in a local event loop.
QString FetchDetails()
{
    inet::Http http;
    QEventLoop loop;
    QObject::connect(&http, &inet::Http::StateChanged, &loop, &QEventLoop::quit);
    http.Post(shop::ShopPageAddress(QStringLiteral("WebShopBestellungen_Details.asp?ID=%1").arg(4711)));
    if (http.StillExecuting()) {
        loop.exec();
    }
    return http.ReadReply();
}

void BM_Uebernahme(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ClearOrder();
        state.ResumeTiming();
        QString telefon = kTelefon;
        const std::optional<double> nummer = masterdata::TelefonNummer(core::StripNonDigits(telefon));
        if (!nummer || !masterdata::KundeTelefonExists(*nummer)) {
            state.SkipWithError("the customer was not found");
            return;
        }
        const qint32 kunde = masterdata::GetKundenIDByTelefon(*nummer);
        benchmark::DoNotOptimize(masterdata::GetKundenAdresse(kunde));
        core::OpenOrderEntryForKunde(kunde, core::WindowShow::Modeless);
        shop::LoadWebShopBestellungDetails(FetchDetails());
        core::ShowWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                core::WindowShow::ModelessToFront);
        QApplication::processEvents(); // lines and totals painted
    }
    if (!Gefuellt()) {
        state.SkipWithError("the order form was not filled");
    }
}

// The detail request alone, as the program's HTTP client makes it (a new client per request, as the
// wait window has one of its own).
void BM_Detailseite(benchmark::State& state)
{
    for (auto _ : state) {
        if (FetchDetails().isEmpty()) {
            state.SkipWithError("no reply");
            return;
        }
    }
}

void BM_Uebernahme_Doppelklick(benchmark::State& state)
{
    frmInternetBestellungen* window = forms::Instance<frmInternetBestellungen>();
    window->show();
    auto* list = window->findChild<forms::ListGrid*>(QStringLiteral("BestellungGrid"));
    for (auto _ : state) {
        state.PauseTiming();
        ClearOrder();
        g_dialogs->QueueAnswer(forms::Answer::Yes); // "Dieser Kunde wurde in der Datenbank gefunden."
        list->selectRow(0);
        state.ResumeTiming();
        emit list->doubleClicked(list->model()->index(0, 1));
        QApplication::processEvents();
    }
    if (!Gefuellt()) {
        state.SkipWithError("the order form was not filled");
    }
    delete window;
}

void BM_Uebernahme_Anchor(benchmark::State& state)
{
    benchsupport::AnchorView anchor;
    QNetworkAccessManager manager;
    const QUrl url(shop::ShopPageAddress(QStringLiteral("WebShopBestellungen_Details.asp?ID=4711")));
    for (auto _ : state) {
        QNetworkReply* reply = manager.post(QNetworkRequest(url), QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        benchmark::DoNotOptimize(QString::fromUtf8(reply->readAll()));
        reply->deleteLater();
        for (int row = 0; row < g_zeilen.size(); ++row) {
            const auto& [produkt, id] = g_zeilen.at(row);
            QSqlQuery query = core::MainConnection.Query(
                produkt
                    ? QStringLiteral(
                          "SELECT * FROM view_Verwaltung_Produkte WHERE lng_ID = ? AND lng_Gruppe = ?")
                    : QStringLiteral(
                          "SELECT * FROM view_Verwaltung_ProdukteExtras WHERE lng_ID = ? AND lng_Gruppe = ?"),
                {id, 1});
            query.next();
            for (int c = 0; c < 14; ++c) {
                anchor.model.setData(anchor.model.index(row, c), query.value(c % 6));
            }
        }
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_Uebernahme)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Detailseite)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Uebernahme_Anchor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Uebernahme_Doppelklick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(3, 1))
    ->Repetitions(benchsupport::Sized(3, 1))
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ScriptedDialogsGuard dialogs;
    g_dialogs = &dialogs.dialogs();
    benchmark::Initialize(&argc, argv);
    if (!Prepare()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Auftrag();
    core::ClearWorkingWindows();
    g_server.reset();
    core::CloseDatabases();
    g_folder.reset();
    return 0;
}
