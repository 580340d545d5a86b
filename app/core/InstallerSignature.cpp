/*
 * Checks a downloaded file against its detached libsodium signature, which sits in a .sig file
 * beside it. The public key is base64 text from [Update] PublicKey. It also keeps a replaceable
 * starter function, which StartInstaller uses in place of its default detached process start.
 */
#include "app/core/InstallerSignature.h"

#include "platform/settings/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sodium.h>

namespace core {

namespace {

InstallerStarter& Starter()
{
    // Empty until SetInstallerStarter sets one.
    static InstallerStarter starter;
    return starter;
}

} // namespace

bool VerifyInstallerSignature(const QString& file, QString& reason)
{
    // sodium_init fails only with a negative result; repeated calls are allowed.
    if (sodium_init() < 0) {
        reason = QStringLiteral("Die Signaturprüfung steht nicht zur Verfügung.");
        return false;
    }
    // Text that is not valid base64 decodes to nothing and fails the size check below.
    const QByteArray key = QByteArray::fromBase64(
        settings::Config::Text(QStringLiteral("Update"), QStringLiteral("PublicKey")).trimmed().toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != crypto_sign_PUBLICKEYBYTES) {
        reason = QStringLiteral(
            "Es ist kein gültiger öffentlicher Schlüssel eingerichtet (PublicKey in Tellaro.ini).");
        return false;
    }
    QFile signatureFile(file + QStringLiteral(".sig"));
    // A signature file of any other length is refused before it is read.
    if (!signatureFile.open(QIODevice::ReadOnly) || signatureFile.size() != crypto_sign_BYTES) {
        reason = QStringLiteral("Die Signatur der Datei fehlt oder ist ungültig.");
        return false;
    }
    const QByteArray signature = signatureFile.readAll();
    QFile content(file);
    if (!content.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QFileInfo(file).fileName());
        return false;
    }
    // Mapped rather than read, so a large installer is not copied into memory.
    const qint64 size = content.size();
    // An empty file is not mapped.
    const uchar* bytes = size > 0 ? content.map(0, size) : nullptr;
    QByteArray fallback;
    // If mapping fails, the whole file is read instead.
    if (size > 0 && !bytes) {
        fallback = content.readAll();
        bytes = reinterpret_cast<const uchar*>(fallback.constData());
    }
    // An empty file still passes a valid pointer, with length 0.
    static const unsigned char empty = 0;
    const bool valid =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                    bytes ? bytes : &empty, quint64(size),
                                    reinterpret_cast<const unsigned char*>(key.constData())) == 0;
    if (!valid) {
        reason = QStringLiteral("Die Signatur der Datei stimmt nicht.");
    }
    return valid;
}

InstallerStarter SetInstallerStarter(InstallerStarter starter)
{
    // The previous starter is returned, so a caller can put it back.
    InstallerStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}

bool StartInstaller(const QString& program)
{
    if (Starter()) {
        return Starter()(program);
    }
    // Without a starter, the installer runs detached and without arguments, in its own folder.
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

} // namespace core
