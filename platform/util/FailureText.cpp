/*
 * Appends the system's text on its own labelled line below the user's sentence.
 */
#include "platform/util/FailureText.h"

namespace util {

QString WithTechnicalText(const QString& sentence, const QString& technical)
{
    return sentence + QStringLiteral("\nTechnische Angabe: ") + technical;
}

} // namespace util
