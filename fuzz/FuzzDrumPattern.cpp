// A drum pattern file (".jxd") read from the user's pattern folder as a
// drum track loads it, then walked measure by measure with each stroke's
// ticks, as the drum track plays it.
#include "FuzzTarget.h"

#include "Tables/CDrumData.h"

#include <QFile>

#include <algorithm>

namespace {

// Score measures walked: a drum track plays pattern measure m % length in
// score measure m, so these reach every measure of short patterns.
constexpr int kWalkedMeasures = 64;

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    jx::CDrumData pattern;
    pattern.SetName(jx::CString("fuzz"));
    const jx::CString path = jx::GetPatternPath(pattern, jx::kDrumFolderUser, true);
    QFile file(QString::fromUtf8(static_cast<const char*>(path)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    if (!pattern.Load(true))
        return 0;
    const int measures = std::min(pattern.GetMeasures(), kWalkedMeasures);
    volatile std::int64_t sum = 0;
    for (int measure = 0; measure < measures; ++measure) {
        pattern.BeginMeasure(measure);
        while (const jx::tagDrumEvent* event = pattern.NextEvent())
            sum = sum + event->StartTick(1920, pattern.GetBeats()) + event->LengthTicks(1920, pattern.GetBeats());
    }
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("drumpattern", jx::fuzz::StartCoreApplication, Run)
