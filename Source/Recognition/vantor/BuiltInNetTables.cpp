#include "vantor/BuiltInNetTables.h"

#include "vantor/Exceptions.h"

#include <QByteArray>
#include <QResource>

#include <bit>
#include <stdexcept>
#include <cstring>
#include <utility>

// Resources of a static library are registered by hand; this has to happen
// outside any namespace.
static void RegisterBuiltInNetResources()
{
    Q_INIT_RESOURCE(VantorNets);
}

namespace vantor {

namespace {

void EnsureBuiltInNetResources()
{
    static const bool registered = (RegisterBuiltInNetResources(), true);
    (void)registered;
}

template <NetKind Kind>
const BuiltInNetTable& BuiltInNetTableOf()
{
    static const BuiltInNetTable table = ReadBuiltInNetTable(Kind);
    return table;
}

template <std::size_t... Kinds>
const BuiltInNetTable& BuiltInNetTableFor(NetKind kind, std::index_sequence<Kinds...>)
{
    using Getter = const BuiltInNetTable& (*)();
    static constexpr Getter getters[] = {&BuiltInNetTableOf<static_cast<NetKind>(Kinds)>...};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= sizeof...(Kinds))
        throw std::out_of_range("vantor: no such net");
    return getters[index]();
}

} // namespace

QString BuiltInNetTablePath(NetKind kind)
{
    return QStringLiteral(":/vantor/") + QString::fromLatin1(DescribeNet(kind).name) + QStringLiteral(".net");
}

QString BuiltInNetManifestPath()
{
    return QStringLiteral(":/vantor/manifest.json");
}

BuiltInNetTable ReadBuiltInNetTable(NetKind kind)
{
    EnsureBuiltInNetResources();
    const QResource resource(BuiltInNetTablePath(kind));
    if (!resource.isValid())
        throw FileReadException("no weight table " + BuiltInNetTablePath(kind).toStdString());
    const QByteArray bytes = resource.uncompressedData();
    if (bytes.size() % static_cast<qsizetype>(sizeof(float)) != 0)
        throw FileReadException("weight table " + BuiltInNetTablePath(kind).toStdString()
                                + " is not a whole number of floats");
    BuiltInNetTable table;
    table.weights.resize(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(table.weights.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    static_assert(std::endian::native == std::endian::little, "tables are stored little-endian");
    const int classes = static_cast<int>(DescribeNet(kind).codes.size());
    table.model = NetModel::Build(table.weights.data(), static_cast<long>(table.weights.size()), classes);
    return table;
}

const BuiltInNetTable& GetBuiltInNetTable(NetKind kind)
{
    return BuiltInNetTableFor(kind, std::make_index_sequence<kNetKindCount>());
}

} // namespace vantor
