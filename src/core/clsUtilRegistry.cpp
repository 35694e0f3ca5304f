/*
 * Reads and writes per-program settings under the local-machine root through modRegistry.
 * utGetSetting and utSaveSetting build a key path from section and program name and hand it to the
 * private GetRegSetting or SaveRegSetting, while utGetCryptSetting leaves the enciphered read to
 * modUtil. Every body runs inside replacing, so an AppError thrown below leaves rebuilt by
 * ErrorShapes::replaced with this class's name and the method's own lead-in text.
 */
#include "core/clsUtilReraise.h"
#include "core/modRegistry.h"
#include "core/modUtil.h"

namespace {

// Section comes first, then the program: ("Demo", "SECURITY") gives "SECURITY\Demo".
QString keyPath(const QString& psAPP, const QString& psSection) {
    return psSection + QLatin1Char('\\') + psAPP;
}

}  // namespace

QString clsUtil::utGetCryptSetting(const QString& psAPP, const QString& psSection,
                                   const QString& psKey, const QString& pvDefault) {
    return replacing("Error in Public Function utGetCryptSetting: ",
                     [&] { return modUtil::GetCryptSetting(psAPP, psSection, psKey, pvDefault); });
}

QString clsUtil::utGetSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                              const QString& pvDefault) const {
    return replacing("Error in Public Function utGetSetting: ",
                     [&] { return GetRegSetting(keyPath(psAPP, psSection), psKey, pvDefault); });
}

void clsUtil::utSaveSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                            const QString& psSetting) const {
    replacing("Error in Public Sub utSaveSetting: ",
              [&] { SaveRegSetting(keyPath(psAPP, psSection), psKey, psSetting); });
}

QString clsUtil::GetRegSetting(const QString& psKeyPath, const QString& psValueName,
                               const QString& pvDefault) const {
    return replacing("Error In Private Function GetRegSetting:", [&] {
        // The empty default lets the next line treat a missing value and an empty stored value
        // alike.
        const QString value = modRegistry::RegGetString(modRegistry::RootKey::LocalMachine,
                                                        psKeyPath, psValueName, QString());
        // A value saved as "" therefore reads back as pvDefault, not as an empty string.
        return value.isEmpty() ? pvDefault : value;
    });
}

void clsUtil::SaveRegSetting(const QString& psKeyPath, const QString& psValueName,
                             const QString& psSetting) const {
    replacing("Error In Private Sub SaveRegSetting:", [&] {
        // Without the right to write, the value is simply not stored.
        modRegistry::RegSetString(modRegistry::RootKey::LocalMachine, psKeyPath, psValueName,
                                  psSetting);
    });
}
