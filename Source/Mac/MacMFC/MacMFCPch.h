// Precompiled header of the emulated class library and its users: the Qt and
// standard headers nearly every source file needs, and the library's basics.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WinTypes.h"
#include "CObject.h"
#include "CString.h"
