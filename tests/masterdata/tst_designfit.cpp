/*
 * Checks that the customer window, opened on the demo folder with the design font, shows every
 * text whole at its designed size. After the databases open and the settings load, the test
 * measures each visible list column's heading and cell texts against the column width. It then
 * measures the visible line edits after loading each customer into the mask, and the unwrapped
 * labels and captioned buttons against their widths. Every cut text is collected, so one failure
 * reports all of them. The three helpers rebuild a text's needed width from the style's margins
 * and the font metrics.
 */
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"

#include "support/ScriptedDialogs.h"
#include "support/TestProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtMath>
#include <QtTest>

namespace {

// The width a text needs in a list cell: the style keeps a margin on either side of it, and a grid line
// takes a pixel of the cell.
int CellNeeds(const QTableView* view, const QString& text)
{
    // The cell margin is the focus-frame margin plus one pixel. With a metric of 2 the margin is
    // 3, so a 40.2 pixel text needs 41 + 6 + 1 = 48 pixels when the grid is shown.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // qCeil rounds a fractional advance up, so a text that needs 40.2 pixels counts as 41 and is
    // never passed by a rounding-down.
    return qCeil(QFontMetricsF(view->font()).horizontalAdvance(text)) + 2 * margin +
           (view->showGrid() ? 1 : 0);
}

int HeadingNeeds(const QHeaderView* header, const QString& text)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return qCeil(QFontMetricsF(header->font()).horizontalAdvance(text)) + 2 * margin;
}

// The width a text needs in a line edit: its frame and the edit's own margin of two pixels a side.
int FieldNeeds(const QLineEdit* field, const QString& text)
{
    // The frame counts only when the edit draws one, so a frameless edit holding 50 pixels of text
    // needs 54.
    const int frame =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) : 0;
    return field->fontMetrics().horizontalAdvance(text) + 2 * (frame + 2);
}

} // namespace

// The customer window at its designed size, with the demo restaurant and the application font: no list
// cell, heading, field or caption cuts its text. The window's picture is kept beside the test results.
class TestDesignFit : public QObject {
    Q_OBJECT
private slots:
    // The design font is set once, before any window is built, so that every measurement below
    // uses the font the layout was designed for.
    void initTestCase() { forms::UseDesignFont(); }

    void customerWindowShowsTheDemoDataWhole()
    {
        testsupport::TestProgramFolder folder(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // Scripted dialogs stand in for message boxes, so that no modal window halts the test.
        testsupport::ScriptedDialogsGuard dialogs;
        // The databases open before the settings load, in the same order as at start-up.
        QVERIFY(core::OpenDatabases());
        core::LoadSystemEinstellungen();
        {
            // The window lives in its own block so that it is destroyed before CloseDatabases
            // runs, while its connections are still open.
            frmVerwaltungKunden window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.size(), forms::TwipsToPixels(12700, 10590));
            auto* grid = window.findChild<forms::ListGrid*>(QStringLiteral("ClientGrid"));
            // At least five customers are required so that the measuring has real data and so that
            // the picture of the third row is always taken.
            QVERIFY(grid->model()->rowCount() >= 5);

            QStringList cut;
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                // Hidden columns take no width, so they are skipped.
                if (grid->isColumnHidden(column))
                    continue;
                const int width = grid->columnWidth(column);
                const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
                if (HeadingNeeds(grid->horizontalHeader(), caption) > width)
                    cut << QStringLiteral("heading ") + caption;
                // When a column has a styled delegate, its displayText is the text the cell draws;
                // otherwise the raw value's string is measured.
                auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForColumn(column));
                for (int row = 0; row < grid->model()->rowCount(); ++row) {
                    const QVariant value = grid->model()->index(row, column).data();
                    const QString text =
                        delegate ? delegate->displayText(value, QLocale()) : value.toString();
                    if (CellNeeds(grid, text) > width)
                        cut << QStringLiteral("%1: %2").arg(caption, text);
                }
            }

            // Every customer in the mask, and the captions of the window.
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                // Loading each listed customer into the mask measures the fields against every
                // record, not only the first one.
                window.LoadKunde(grid->IdAt(row));
                for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
                    if (field->isVisible() && FieldNeeds(field, field->text()) > field->width())
                        cut << field->objectName() + QStringLiteral(": ") + field->text();
                }
                // The picture is saved once, with the third customer loaded.
                if (row == 2)
                    SavePicture(window);
            }
            // Labels are measured once, after the last customer. Word-wrapped labels are skipped
            // because they break their text rather than cut it.
            for (QLabel* label : window.findChildren<QLabel*>()) {
                if (label->isVisible() && !label->wordWrap() &&
                    label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                    cut << label->objectName() + QStringLiteral(": ") + label->text();
            }
            for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
                // A button counts as cut only when both its size hint and its text plus 12 pixels
                // exceed its width. Buttons without text are skipped.
                if (button->isVisible() && !button->text().isEmpty() &&
                    button->sizeHint().width() > button->width() &&
                    button->fontMetrics().horizontalAdvance(button->text()) + 12 > button->width())
                    cut << button->objectName() + QStringLiteral(": ") + button->text();
            }
            // All cut texts are joined one per line, so the failure lists each of them.
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
        }
        core::CloseDatabases();
    }

private:
    static void SavePicture(QWidget& window)
    {
        // The picture goes to the folder named by TELLARO_BINARY_DIR, or to the temporary folder
        // when that variable is not set.
        const QString folder = qEnvironmentVariable("TELLARO_BINARY_DIR", QDir::tempPath());
        window.grab().save(folder + QStringLiteral("/frmVerwaltungKunden-design.png"));
    }
};

QTEST_MAIN(TestDesignFit)
#include "tst_designfit.moc"
