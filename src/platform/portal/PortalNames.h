#pragma once

#include <QLatin1StringView>
#include <QtGlobal>

namespace platform::portal {

inline constexpr QLatin1StringView kService{"org.freedesktop.portal.Desktop"};
inline constexpr QLatin1StringView kPath{"/org/freedesktop/portal/desktop"};
inline constexpr QLatin1StringView kRemoteDesktop{"org.freedesktop.portal.RemoteDesktop"};
inline constexpr QLatin1StringView kRequest{"org.freedesktop.portal.Request"};
inline constexpr QLatin1StringView kSession{"org.freedesktop.portal.Session"};
inline constexpr QLatin1StringView kProperties{"org.freedesktop.DBus.Properties"};

// Answers of a Request's Response signal.
inline constexpr quint32 kResponseSuccess = 0;
inline constexpr quint32 kResponseCancelled = 1;

// Device types of the remote desktop.
inline constexpr quint32 kDeviceKeyboard = 1;
// Permissions kept until the user revokes them.
inline constexpr quint32 kPersistUntilRevoked = 2;
// The interface version that knows restore tokens and persist modes.
inline constexpr quint32 kRestoreTokenVersion = 2;

}  // namespace platform::portal
