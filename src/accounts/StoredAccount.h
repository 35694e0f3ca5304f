#pragma once

#include <QString>

namespace accounts {

// An account entry as the store holds it: its stored name and value, both enciphered, so that
// it can be written back exactly as it was without its text ever being held in the clear.
struct StoredAccount {
    QString storedName;
    QString storedValue;
};

}  // namespace accounts
