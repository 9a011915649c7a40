/*
 * Reads on/off switches from the machine's registry and from the product's settings object; a
 * switch that cannot be read counts as off.
 */
#include "foundation/FeatureFlags.h"

#include "platform/os/Registry.h"
#include "platform/product/project/WelkoSettings.h"

bool ReadFeatureFlag(const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFeatureFlagKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = REG_NONE;
    BYTE data[4] = {0, 0, 0, 0};
    DWORD size = sizeof data;
    const LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return false;
    // The bytes are joined lowest first: 01 00 00 00 gives 1 and is on, while 02 00 00 00 gives 2
    // and is off.
    const DWORD value = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                        (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
    return value == 1;
}

bool IsFromToEnabled() {
    WelkoWiringSettings* settings = WELKOSTB_SettingsByName("FROMTO");
    if (!settings) return false;
    // The flags are copied out first, since the object is not to be used once released.
    const unsigned flags = WELKOSTB_SettingsFlags(settings);
    WELKOSTB_ReleaseSettings(settings);
    return (flags & 2u) != 0;
}
