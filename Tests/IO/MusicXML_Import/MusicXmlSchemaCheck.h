// Checks an exported file offline against the committed MusicXML 4.0 schema
// and the partwise DTD (which also checks that every id reference names a
// declared id). The empty string when both pass, else what xmllint said.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace jx::test {

inline std::string CheckMusicXmlFile(const std::string& path)
{
    const QString dir = QStringLiteral(MELVANE_MUSICXML_SCHEMA_DIR);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XML_CATALOG_FILES", dir + "/catalog.xml");
    const QStringList checks[] = {
        {"--noout", "--nonet", "--schema", dir + "/musicxml.xsd", QString::fromStdString(path)},
        {"--noout", "--nonet", "--dtdvalid", dir + "/partwise.dtd", QString::fromStdString(path)},
    };
    std::string failures;
    for (const QStringList& arguments : checks) {
        QProcess xmllint;
        xmllint.setProcessEnvironment(environment);
        xmllint.start("xmllint", arguments);
        if (!xmllint.waitForFinished(60000) || xmllint.exitStatus() != QProcess::NormalExit ||
            xmllint.exitCode() != 0)
            failures += (arguments.join(' ') + ":\n" + QString::fromUtf8(xmllint.readAllStandardError()))
                            .toStdString();
    }
    return failures;
}

} // namespace jx::test
