#pragma once

#include <QString>

namespace shop {

class ShopTransferView;

// The shop export Data/DBOnlineShop.db: its path, and the file its compaction writes first.
QString ShopDatabasePath();
QString ShopDatabaseCleanPath();

// Refills the shop export from the business database: pick-up, last-order and status, the web products of
// price group 1 that are active, their extras and groups, the opening hours, the look, the documents and
// the delivery areas. The refill is one transaction with bound values; then the file is compacted into a
// new file that replaces it only when complete. Each step shows on the view. Returns false (after a
// message) when the export could not be refilled: the previous export is then unchanged. A failed
// compaction is reported and keeps the refilled, uncompacted export; the result is then true.
bool BuildShopDatabase(ShopTransferView& view);

} // namespace shop
