#pragma once

// The anchor of the order-entry benchmarks: Qt's own item model and view in the size of the order-line
// grid (100 rows of 14 cells), shown, so the anchor writes and paints what the grid writes and paints.

#include <QStandardItemModel>
#include <QTableView>

namespace benchsupport {

struct AnchorView {
    QStandardItemModel model{100, 14};
    QTableView view;
    AnchorView()
    {
        view.setModel(&model);
        view.resize(485, 623);
        view.show();
    }
};

} // namespace benchsupport
