#pragma once

namespace masterdata {

// What keeps a product or an extra from being deleted, so a refusal can say why.
enum class Verwendung {
    Frei,       // nothing refers to it
    Verknuepft, // only links between products and extras refer to it
    Gebucht,    // an order line or a pre-order line names it
};

} // namespace masterdata
