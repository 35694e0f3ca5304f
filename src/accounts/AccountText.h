#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "accounts/PassAcct.h"

namespace accounts {

// The plain account text of `account` (password in plain text), which Encode then enciphers:
// each field its prefix, the Key and its value, joined by the field separator; blank notes
// written as one blank; no-break spaces written as blanks and CR LF pairs as "{vbCrLf}".
QString AccountText(const PassAcct& account);

// What splits each field of an account stored under `keyName` (cut before its padding) into its
// tag and value: the name with every "PA" removed, ignoring case; "_" and the Key for an
// account's own name.
QString KeyDelimiter(const QString& keyName);

// Turns a plain password into the only form a read record keeps (an EncipheredText); its error
// ends the parse.
using PasswordCipher = std::function<QString(const QString& plainPassword)>;

// The record of one deciphered account text, read with its cut key name; nothing for an empty
// text. Fields may come in any order and tags match ignoring case; unknown tags are passed over
// and absent fields stay empty, except an absent or empty Key, which is the Key of the name so
// that the account is saved back where it was found. Notes get their line breaks back.
//
// The plain password goes nowhere but into `encipherPassword`, called at once, and the record's
// `Password` holds what it gave: the tree and the list keep the enciphered text only, and no
// record with a plain password read from the store ever exists. An empty password stays empty
// and is not enciphered, so that saving it back never has to decipher "".
//
// Raises AppError for a field without the key delimiter (naming the field by its place, never by
// its text, which may hold the password), and passes on the errors of `encipherPassword`.
std::optional<PassAcct> ParseAccountText(const QString& accountText, const QString& keyName,
                                         const PasswordCipher& encipherPassword);

}  // namespace accounts
