#pragma once

#include <QString>

namespace shop {

// The address of a page of the customer's web shop: [WebShop] BaseAddress (scheme and host, no trailing
// "/"), "/", [WebShop] Folder (empty or ending in "/") and the page name with its query string.
QString ShopPageAddress(const QString& page);

// How a request of PostServerURL ended.
enum class PostOutcome {
    Completed,       // with its whole reply
    Failed,          // no connection, an HTTP error status or the time-out
    ReplyTooLarge,   // the reply passed the client's size limit and was cut off
    RedirectRefused, // the server sent the request on to another server
};

// Posts to a complete address ("http://" + host + path and query) under the modal wait window
// frmSystemServerLogIn and returns the whole reply, synchronously for the caller; the user interface
// keeps painting meanwhile. A request that fails, ends in an HTTP error status or runs past the
// configured time-out gives the empty text. Shows no message of its own. completed, when given, tells
// whether the request ended with its whole reply, so a caller can tell an empty reply from a failure;
// outcome, when given, also why it did not.
QString PostServerURL(const QString& address, bool* completed = nullptr, PostOutcome* outcome = nullptr);

} // namespace shop
