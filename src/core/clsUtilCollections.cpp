/*
 * Keeps text items in a KeyedDictionary and variant items in a KeyedCollection, both under text
 * keys, and answers False or empty text on failure instead of raising. The add members take the
 * container by owning pointer and create it on first use, so a caller may start with an empty
 * pointer. The remove and get members only borrow the container and treat a null one as described
 * at each member.
 */
#include "core/clsUtilReraise.h"

// These members answer False or the empty text for every failure, and never raise.

bool clsUtil::AddItemToDictionary(std::unique_ptr<KeyedDictionary>& pDictionary,
                                  const QString& psItem, const QString& psKey) const {
    try {
        // A null container is created and handed back through the caller's pointer before the key
        // test, so it stays allocated even when the add then fails.
        if (!pDictionary) {
            pDictionary = std::make_unique<KeyedDictionary>();
        }
        // A duplicate key answers False and leaves the stored item unchanged; the first item under
        // a key wins.
        if (pDictionary->contains(psKey)) {
            return false;
        }
        pDictionary->insert(psKey, psItem);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsUtil::RemoveItemFromDictionary(KeyedDictionary* pDictionary, const QString& psKey) const {
    try {
        // A null dictionary or an absent key answers False; True only when remove() took out at
        // least one entry.
        return pDictionary != nullptr && pDictionary->remove(psKey) > 0;
    } catch (const std::exception&) {
        return false;
    }
}

QString clsUtil::GetItemFromDictionary(const KeyedDictionary* pDictionary,
                                       const QString& psKey) const {
    try {
        // A missing key answers value()'s default, the empty text, so a stored empty item and an
        // absent key look the same.
        return pDictionary == nullptr ? QString() : pDictionary->value(psKey);
    } catch (const std::exception&) {
        return {};
    }
}

bool clsUtil::AddItemToCollection(std::unique_ptr<KeyedCollection>& pCol, const QVariant& pvItem,
                                  const QString& psKey) const {
    try {
        if (!pCol) {
            pCol = std::make_unique<KeyedCollection>();
        }
        return pCol->Add(pvItem, psKey);
    } catch (const std::exception&) {
        return false;
    }
}

bool clsUtil::RemoveItemFromCollection(KeyedCollection* pCol, const QString& psKey) const {
    try {
        // A null collection answers True, while a null dictionary in RemoveItemFromDictionary
        // answers False.
        return pCol == nullptr || pCol->Remove(psKey);
    } catch (const std::exception&) {
        return false;
    }
}

QVariant clsUtil::GetItemFromCollection(const KeyedCollection* pCol, const QString& psKey) const {
    try {
        if (pCol != nullptr) {
            if (const std::optional<QVariant> item = pCol->Item(psKey)) {
                return *item;
            }
        }
        // A miss answers a QVariant holding an empty QString, not an invalid QVariant, so callers
        // see an empty string either way.
        return {QString()};
    } catch (const std::exception&) {
        return {QString()};
    }
}
