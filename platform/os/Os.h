#pragma once
// Everything of the operating-system stand-in in one include.

#include "platform/os/FileSystem.h"
#include "platform/os/FormatMessage.h"
#include "platform/os/Handles.h"
#include "platform/os/IniFile.h"
#include "platform/os/LastError.h"
#include "platform/os/OsClock.h"
#include "platform/os/OsString.h"
#include "platform/os/OsTypes.h"
#include "platform/os/PrivateProfile.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/os/SharedMemory.h"
#include "platform/os/TextFile.h"
