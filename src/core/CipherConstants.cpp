/*
 * Builds the enciphered seed text from one fixed literal each time it is called.
 */
#include "core/CipherConstants.h"

namespace CipherConstants {

QString builtInSeedText() {
    return QStringLiteral(
        "\u00A0I87086263n\u00A0N97086204c\u00A0L18086246l\u00A0Y77086292x"
        "\u00A0F08086225v\u00A0E38086258m\u00A0L670862 1z\u00A0H280862 7s");
}

}  // namespace CipherConstants
