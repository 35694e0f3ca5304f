#pragma once

#include <QString>

// String values under a root key of the registry, kept in a store of their own.
namespace modRegistry {

// The machine-wide branch (HKEY_LOCAL_MACHINE) is the only root the program uses.
enum class RootKey { LocalMachine };

// The stored text, cut before its first NUL, when the value exists; otherwise `psDefault`.
// Ignores every error, and creates nothing: a store that is missing or cannot be read answers
// the default.
QString RegGetString(RootKey hKey, const QString& psKeyPath, const QString& psValueName,
                     const QString& psDefault);

// Stores the text, creating the key path when missing. Answers whether the store succeeded; a
// writer without the right to change the store gets false.
bool RegSetString(RootKey hKey, const QString& psKeyPath, const QString& psValueName,
                  const QString& psText);

}  // namespace modRegistry
