/*
 * Turns a net kind into a checked weight table with a model built over it, taking the bytes from
 * the program's Qt resources. GetBuiltInNetTable maps the run-time kind to a compile-time one, so
 * that each kind has its own function-local static, filled by ReadBuiltInNetTable on first use.
 * Reading registers the resources before it looks one up.
 */
#include "vantor/BuiltInNetTables.h"

#include "vantor/Exceptions.h"

#include <QByteArray>
#include <QResource>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <stdexcept>
#include <cstring>
#include <utility>

// Resources of a static library are registered by hand; this has to happen
// outside any namespace.
static void RegisterBuiltInNetResources()
{
    Q_INIT_RESOURCE(VantorNets);
    Q_INIT_RESOURCE(VantorNetManifest);
}

namespace vantor {

namespace {

void EnsureBuiltInNetResources()
{
    // A static's initializer runs once even when threads race here, and the others wait until
    // registration is done.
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
    // The pack counts up from 0, so getters[i] serves the kind with value i; the bound check below
    // must precede the indexing.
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
    BuiltInNetTable table;
    const auto* data = reinterpret_cast<const char*>(resource.data());
    qint64 size = resource.size();
    static_assert(std::endian::native == std::endian::little, "tables are stored little-endian");
    if (resource.compressionAlgorithm() != QResource::NoCompression
        || reinterpret_cast<std::uintptr_t>(data) % alignof(float) != 0) {
        // Compressed or misaligned bytes cannot be read as floats where they lie. The division
        // drops a trailing fraction: 10 bytes copy 2 floats, but size stays 10 and the remainder
        // check below throws.
        const QByteArray bytes = resource.uncompressedData();
        size = bytes.size();
        table.copy.resize(static_cast<std::size_t>(size) / sizeof(float));
        std::memcpy(table.copy.data(), bytes.constData(), table.copy.size() * sizeof(float));
        data = reinterpret_cast<const char*>(table.copy.data());
    }
    if (size % static_cast<qint64>(sizeof(float)) != 0)
        throw FileReadException("weight table " + BuiltInNetTablePath(kind).toStdString()
                                + " is not a whole number of floats");
    // This may point into table.copy. Moving the table keeps that buffer and the pointer valid; a
    // copied table would still point into the original's buffer.
    table.weights = reinterpret_cast<const float*>(data);
    table.count = static_cast<long>(size / static_cast<qint64>(sizeof(float)));
    const int classes = static_cast<int>(DescribeNet(kind).codes.size());
    table.model = NetModel::BuildOver(table.weights, table.count, classes);
    return table;
}

const BuiltInNetTable& GetBuiltInNetTable(NetKind kind)
{
    return BuiltInNetTableFor(kind, std::make_index_sequence<kNetKindCount>());
}

} // namespace vantor
