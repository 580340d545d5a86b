// Order entry as the operator meets it, among 100,000 customers: from Enter in the telephone search to the
// address shown, the header filled and the 100 lines reset; and from a product pick to the filled line
// and the repainted totals. Each is printed beside its anchor: the raw customer query with the same 100 x 14
// cells written into Qt's own item model, and the raw product query with one line's 14 cells written
// there and the view repainted.

#include "AnchorView.h"
#include "BenchProgram.h"
#include "ShortRun.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "control/CCells.h"
#include "control/CTabulonCtrl.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/ListGrid.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kKunden = benchsupport::Sized(100000, 200);
constexpr qint64 kTelefon = 441000000; // customer i has the telephone number 0 + (kTelefon + i)

std::unique_ptr<testsupport::TestProgramFolder> g_folder;
frmAuftragswesenAuftragserfassung* g_form = nullptr;

bool Prepare()
{
    g_folder = benchsupport::OpenProgram(testsupport::TestProgramFolder::Content::Demo,
                                         benchsupport::Databases::All);
    if (!g_folder ||
        !benchsupport::SeedRows(
            QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_Strasse, txt_PLZ, txt_Ort, "
                           "txt_Telefon, dbl_Telefon) VALUES (?, 'Seestrasse 1', '8001', 'Zürich', ?, ?)"),
            kKunden, [](int i) {
                return QVariantList{QStringLiteral("Kunde %1").arg(i),
                                    QStringLiteral("0%1").arg(kTelefon + i), double(kTelefon + i)};
            })) {
        return false;
    }
    g_form = new frmAuftragswesenAuftragserfassung();
    g_form->show();
    QApplication::processEvents();
    return true;
}

QString Number(int i)
{
    return QStringLiteral("0%1").arg(kTelefon + (i * 7919) % kKunden);
}

void BM_TelefonSuche(benchmark::State& state)
{
    auto* field = g_form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"));
    auto* address = g_form->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"));
    int i = 0;
    for (auto _ : state) {
        field->setText(Number(i++));
        g_form->txt_SucheTelefonNummer_KeyPress(13);
        QApplication::processEvents(); // address, header and lines painted
        if (address->toPlainText().isEmpty() || g_form->lngKundenID <= 0) {
            state.SkipWithError("the customer was not found");
            return;
        }
    }
}

// The anchor: the raw query by telephone number and the address row, and 100 x 14 cells of a
// QStandardItemModel shown in a QTableView, painted.
void BM_TelefonSuche_Anchor(benchmark::State& state)
{
    benchsupport::AnchorView anchor;
    QStandardItemModel& model = anchor.model;
    int i = 0;
    for (auto _ : state) {
        QSqlQuery query = core::MainConnection.Query(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE dbl_Telefon = ? OR dbl_Natel = ?"),
            {Number(i).toDouble(), Number(i).toDouble()});
        query.next();
        QSqlQuery row = core::MainConnection.Query(
            QStringLiteral("SELECT * FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"), {query.value(0)});
        row.next();
        ++i;
        for (int r = 0; r < 100; ++r) {
            for (int c = 0; c < 14; ++c) {
                model.setData(model.index(r, c), c % 2 ? QVariant(0) : QVariant(QString()));
            }
        }
        QApplication::processEvents();
    }
}

void BM_ProduktPick(benchmark::State& state)
{
    auto* list = g_form->findChild<forms::ListGrid*>(QStringLiteral("ProdukteGrid"));
    const QPoint first = list->visualRect(list->model()->index(0, 1)).center();
    for (auto _ : state) {
        state.PauseTiming();
        if (g_form->BestellungGrid()->CellSet().Item(90, g_form->lngColCcy).Value().toString().size() > 0) {
            g_form->ClearBestellungMaske();
        }
        QApplication::processEvents();
        // The editors that closed are deleted, as the program's event loop deletes them between two clicks
        // (a click sent by QTest outside an event loop leaves them waiting).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QApplication::processEvents(); // the line and the totals painted
    }
    if (g_form->BestellungTotalGrid()->CellSet().Item(3, 2).Value().toDouble() <= 0) {
        state.SkipWithError("the pick filled no line");
    }
}

// The anchor: the raw product query of one price group and its 14 cells written into a
// QStandardItemModel row of a shown QTableView, painted.
void BM_ProduktPick_Anchor(benchmark::State& state)
{
    benchsupport::AnchorView anchor;
    QStandardItemModel& model = anchor.model;
    int row = 0;
    for (auto _ : state) {
        QSqlQuery query = core::MainConnection.Query(
            QStringLiteral("SELECT * FROM view_Verwaltung_Produkte WHERE lng_ID = ? AND lng_Gruppe = ?"),
            {1, 1});
        query.next();
        for (int c = 0; c < 14; ++c) {
            model.setData(model.index(row, c), query.value(c % 8));
        }
        row = (row + 1) % 100;
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_TelefonSuche)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TelefonSuche_Anchor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProduktPick)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProduktPick_Anchor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ScriptedDialogsGuard dialogs;
    benchmark::Initialize(&argc, argv);
    if (!Prepare()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    delete g_form;
    core::CloseDatabases();
    g_folder.reset();
    return 0;
}
