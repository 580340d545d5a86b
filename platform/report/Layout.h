#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace report {

// A report layout as the .rpt files under Reports/ describe it (JSON). Lengths are millimetres.
//
//   {
//     "name": "Buchungsjournal",
//     "page": { "size": "A4", "orientation": "portrait",
//               "margins": { "left": 15, "top": 12, "right": 15, "bottom": 12 } },
//       roll paper instead: "page": { "width": 80, "height": "content", "margins": { ... } }
//     "font": { "family": "DejaVu Sans", "size": 9 },
//     "detail": "PrintBuchungsJournal",         one row per staged row, in staged order
//     "tables": [ "PrintSettings" ],            one-row tables; their fields read "PrintSettings.Ccy"
//     "bands": [
//       { "kind": "reportHeader" | "pageHeader" | "detail" | "summary" | "pageFooter",
//         "height": 8, "hideIfZero": "ZusatzInfo.TotalRabatt",
//         "items": [
//           { "type": "text", "text": "Seite {page} von {pages}", "x": 0, "y": 0, "width": 180, "height": 5,
//             "align": "left" | "center" | "right", "font": { "size": 12, "bold": true } },
//           { "type": "field", "field": "Betrag", "format": "#,0.00", "prefix": "", "suffix": " CHF",
//             "grow": false },
//           { "type": "sum", "field": "Betrag", "format": "#,0.00" },
//           { "type": "count" },
//           { "type": "line", "x": 0, "y": 7, "width": 180, "thickness": 0.3 } ] } ]
//   }
//
// Bands of one kind print in the order they are listed. A band or an item with "hideIfZero" is left out
// where that field is empty or zero. A detail column read outside the detail band gives the first
// staged row's value. An item with "grow" wraps its text and makes its band as tall as it needs;
// other texts are cut with "..." at their width. A text item may hold {page}, {pages} and {printed}
// (the date and time of printing), and the names of the texts the print is given (ReportJob::Texts).
// Formats: see FormatValue.

enum class BandKind { ReportHeader, PageHeader, Detail, Summary, PageFooter };
enum class ItemType { Text, Field, Sum, Count, Line };
enum class Align { Left, Center, Right };

struct FontSettings {
    QString family;
    double size = 9; // points
    bool bold = false;
    bool italic = false;
};

struct Item {
    ItemType type = ItemType::Text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    Align align = Align::Left;
    FontSettings font;
    QString text;  // Text
    QString field; // Field and Sum: "Column" of the detail table or "Table.Column"
    QString format;
    QString prefix;
    QString suffix;
    bool grow = false;
    double thickness = 0.3; // Line
    QString hideIfZero;     // the item is left out where this field is empty or zero
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
    QString hideIfZero;
    QVector<Item> items;
};

struct Layout {
    QString name;
    bool a4 = false; // a standard sheet (pageWidth and pageHeight hold its size as printed)
    bool landscape = false;
    double pageWidth = 210;
    double pageHeight = 297;
    bool heightFromContent = false; // roll paper: one page as long as the report
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QString detailTable;
    QStringList singleRowTables;
    QVector<Band> bands;

    double ContentWidth() const { return pageWidth - marginLeft - marginRight; }
    // Every field the layout reads, as written in it.
    QStringList Fields() const;
};

// Reads a layout; nullopt with the reason in error when the text is not a valid layout.
std::optional<Layout> ParseLayout(const QByteArray& json, QString& error);

} // namespace report
