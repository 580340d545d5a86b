#pragma once

#include <QString>

#include <functional>

namespace core {

// A downloaded installer runs only when its detached signature checks: "<file>.sig" beside it, 64 bytes,
// plain Ed25519 over the whole file, against the public key [Update] PublicKey of Tellaro.ini (base64
// of 32 bytes). An empty or malformed key, a missing or malformed signature file or a signature that
// does not match gives false with the reason in German.
bool VerifyInstallerSignature(const QString& file, QString& reason);

// Starts a program without a shell and without waiting for it; true when it started. The real starter
// runs the file itself; tests install their own. Returns the starter it replaces; an empty one restores
// the real starter.
using InstallerStarter = std::function<bool(const QString& program)>;
InstallerStarter SetInstallerStarter(InstallerStarter starter);
bool StartInstaller(const QString& program);

} // namespace core
